#include "tools/picturefiles/OutputTarget.h"

#include "tools/picturefiles/Refusal.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

namespace Pelqa::PictureFiles {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one name (MAXSYMLINKS).
constexpr int kMostLinks = 40;

// One part of the name still to walk; original when it is the caller's, not a link's.
struct Part {
    std::string name;
    bool original;
};

// Pushed so that the first part is taken first.
void pushParts(std::vector<Part>& pending, const fs::path& relative, bool original)
{
    for (auto it = relative.end(); it != relative.begin();) {
        --it;
        pending.push_back({it->string(), original});
    }
}

// The kernel's rule for following a link (fs.protected_symlinks = 1): always in a folder that
// is not both sticky and writable by others; there, only a link of the user's own or of the
// folder's owner.
bool onProc(const fs::path& folder)
{
    struct statfs f {};
    return ::statfs(folder.c_str(), &f) == 0 && f.f_type == PROC_SUPER_MAGIC;
}

bool guardAllows(const struct stat& link, const fs::path& folder)
{
    struct stat f {};
    if (::stat(folder.c_str(), &f) != 0)
        return false;
    return (f.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) || link.st_uid == ::geteuid() ||
        link.st_uid == f.st_uid;
}

// The parts of rest still to be made below folder, each within the longest name its file system
// takes: a file system whose names are shorter than the kernel's 255 bytes may look such a name
// up as missing and refuse it only when the file is made, after the drawing.
void checkNamesFit(const std::string& path, const fs::path& folder, const fs::path& rest)
{
    struct statfs f {};
    if (::statfs(folder.c_str(), &f) != 0 || f.f_namelen <= 0)
        return;
    for (const fs::path& part : rest.lexically_relative(folder))
        if (part.native().size() > size_t(f.f_namelen))
            cannotWrite(path, systemReason(ENAMETOOLONG));
}

} // namespace

OutputTarget outputTarget(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec)
        cannotWrite(path, ec.message());
    std::vector<Part> pending;
    pushParts(pending, absolute.relative_path(), true);
    size_t originalLeft = pending.size();
    fs::path at = "/";
    int links = 0;
    // Where the name's own last part is a link: a picture that is missing behind it replaces
    // the link.
    std::optional<fs::path> finalLink;
    while (!pending.empty()) {
        const Part part = pending.back();
        pending.pop_back();
        if (part.original)
            --originalLeft;
        if (part.name.empty() || part.name == ".")
            continue;
        if (part.name == "..") {
            at = at.parent_path();
            continue;
        }
        const fs::path next = at / part.name;
        struct stat s {};
        if (::lstat(next.c_str(), &s) != 0) {
            // The name's own fault, not the folder's.
            if (errno == ENAMETOOLONG)
                cannotWrite(path, systemReason(errno));
            if (errno != ENOENT)
                cannotWrite(path, "cannot look into " + at.string() + ": " + systemReason(errno));
            if (finalLink)
                return {finalLink->string(), false, false};
            fs::path rest = next;
            for (auto it = pending.rbegin(); it != pending.rend(); ++it)
                rest /= it->name;
            rest = rest.lexically_normal();
            checkNamesFit(path, at, rest);
            return {rest.string(), false};
        }
        if (!S_ISLNK(s.st_mode)) {
            at = next;
            continue;
        }
        if (++links > kMostLinks)
            cannotWrite(path, systemReason(ELOOP));
        if (!guardAllows(s, at))
            cannotWrite(path,
                        "the link " + next.string() +
                            " is another user's, in a sticky folder others may "
                            "write; it is not followed");
        if (originalLeft == 0 && !finalLink)
            finalLink = next;
        // /dev/stdout, /dev/fd/N: a link of /proc names an open file, which may be a pipe, a
        // socket or a file already deleted; only the kernel can follow it to what is open.
        if (pending.empty() && onProc(at))
            return {next.string(), true, true};
        const fs::path target = fs::read_symlink(next, ec);
        if (ec)
            cannotWrite(path, "cannot read the link " + next.string() + ": " + ec.message());
        if (target.is_absolute())
            at = "/";
        pushParts(pending, target.relative_path(), false);
    }
    struct stat s {};
    const bool direct = ::lstat(at.c_str(), &s) == 0 && !S_ISREG(s.st_mode) && !S_ISDIR(s.st_mode);
    return {at.string(), direct, false};
}

} // namespace Pelqa::PictureFiles
