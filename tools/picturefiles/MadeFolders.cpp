/*
 * Makes each missing folder of a path by walking up from the path to the deepest folder that
 * exists, then down again. Each new folder is made and opened relative to a descriptor of the one
 * above it, so the path is never looked up again by name.
 */
#include "tools/picturefiles/MadeFolders.h"

#include "tools/picturefiles/UnfinishedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace Pelqa::PictureFiles {

namespace fs = std::filesystem;

int makeFolders(const std::string& folder)
{
    // The deepest folder that is there, and the names below it, deepest first.
    std::vector<std::string> missing;
    std::error_code ec;
    fs::path at = fs::absolute(folder, ec).lexically_normal();
    if (ec)
        return ec.value();
    struct stat s {};
    // Any stat failure other than ENOENT, or a missing root, ends the walk and returns that errno.
    while (::stat(at.c_str(), &s) != 0) {
        if (errno != ENOENT || at == at.root_path())
            return errno;
        // A path ending in a slash has an empty last name, which is passed over rather than made.
        if (!at.filename().empty())
            missing.push_back(at.filename().string());
        at = at.parent_path();
    }
    int parent = ::open(at.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno;
    int error = 0;
    for (auto name = missing.rbegin(); name != missing.rend() && !error; ++name) {
        // EEXIST: made meanwhile by someone else, whose it stays.
        if (makeKeptFolder(parent, name->c_str()) != 0 && errno != EEXIST) {
            error = errno;
            break;
        }
        // The folder just made becomes the parent of the next name, and the old descriptor is
        // closed.
        const int next = ::openat(parent, name->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            error = errno;
        ::close(parent);
        parent = next;
    }
    if (parent >= 0)
        ::close(parent);
    return error;
}

} // namespace Pelqa::PictureFiles
