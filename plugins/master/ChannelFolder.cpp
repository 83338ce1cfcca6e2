#include "plugins/master/ChannelFolder.h"

#include "channel/FileSizeLimit.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace Pelqa::VRPC {

namespace {

constexpr char kFolderPrefix[] = "pelqa-";
constexpr char kBaseName[] = "pelqa";
// The names the channel gives its slot files beside the base name.
constexpr const char* kSlotSuffixes[] = {"_m2s", "_s2m"};
// A live creator locks its folder within microseconds of making it; a folder this old without a
// lock is a dead host's even when its pid has since been given to another process.
constexpr std::time_t kUnlockedGrace = 60;

std::string slotName(const char* suffix)
{
    return std::string(kBaseName) + suffix;
}

// The creator's pid of a name "pelqa-<pid>-XXXXXX", or none for any other name.
std::optional<pid_t> creatorOf(std::string_view name)
{
    constexpr size_t prefix = sizeof kFolderPrefix - 1;
    if (name.size() < prefix + 8 || name.substr(0, prefix) != kFolderPrefix)
        return std::nullopt;
    const char* first = name.data() + prefix;
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end == first || pid <= 0 || last - end != 7 || *end != '-')
        return std::nullopt;
    return pid;
}

// Whether a process holds a lock on the open folder.
bool lockHeld(int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// A directory where our folder cannot be moved away or replaced by someone else: owned by this
// user or root, and writable by nobody else unless the sticky bit keeps them to their own entries.
bool directoryFit(const std::string& dir, std::string& why)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "not a directory";
        return false;
    }
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        why = "owned by another user";
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) {
        why = "other users may rename what is in it";
        return false;
    }
    return true;
}

std::string absoluteDirectory(const std::string& dir)
{
    if (!dir.empty() && dir.front() == '/')
        return dir;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
        return dir;
    return dir.empty() ? std::string(cwd) : std::string(cwd) + "/" + dir;
}

// Runs fill in a new folder; false, with why and the folder removed, when it throws. Whatever
// keeps the channel's files from being made there (most often no room for their reserved blocks)
// makes the directory as unusable as one that cannot be written.
bool filled(ChannelFolder& folder, const std::function<void(const std::string&)>& fill, std::string& why)
{
    try {
        fill(folder.baseName());
        return true;
    } catch (const std::system_error& e) {
        why = "the channel's files cannot be made: " + e.code().message();
        // The same in every directory, and what the user can change.
        if (const std::string limit = fileSizeLimitText(); e.code() == std::errc::file_too_large && !limit.empty())
            why += ", over " + limit;
    } catch (const std::exception& e) {
        why = std::string("the channel's files cannot be made: ") + e.what();
    }
    folder.remove();
    return false;
}

} // namespace

ChannelFolder::~ChannelFolder()
{
    remove();
}

ChannelFolder::ChannelFolder(ChannelFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1))
{
}

ChannelFolder& ChannelFolder::operator=(ChannelFolder&& other) noexcept
{
    if (this != &other) {
        remove();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ChannelFolder ChannelFolder::make(const std::vector<std::string>& directories,
                                  const std::function<void(const std::string& baseName)>& fill)
{
    // Each reason once, after the directories it kept out, in the order they were tried.
    std::vector<std::pair<std::string, std::string>> tried; // (why, directories)
    for (const std::string& given : directories) {
        const std::string dir = absoluteDirectory(given);
        std::string why;
        if (directoryFit(dir, why)) {
            sweepChannelFolders(dir);
            std::string path = dir + (dir.back() == '/' ? "" : "/") + kFolderPrefix +
                               std::to_string(::getpid()) + "-XXXXXX";
            if (::mkdtemp(path.data())) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                struct flock lock {};
                lock.l_type = F_RDLCK;
                lock.l_whence = SEEK_SET;
                if (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) {
                    ChannelFolder folder;
                    folder.path_ = std::move(path);
                    folder.fd_ = fd;
                    if (!fill || filled(folder, fill, why))
                        return folder;
                } else {
                    why = std::strerror(errno);
                    if (fd >= 0)
                        ::close(fd);
                    ::rmdir(path.c_str());
                }
            } else {
                why = std::strerror(errno);
            }
        }
        rpcLog("Channel folder: \"%s\" cannot be used (%s)\n", dir.c_str(), why.c_str());
        const auto same = std::find_if(tried.begin(), tried.end(), [&](const auto& t) { return t.first == why; });
        if (same == tried.end())
            tried.emplace_back(why, dir);
        else
            same->second += ", " + dir;
    }
    std::string text;
    for (const auto& [why, dirs] : tried)
        text += (text.empty() ? "" : ", ") + dirs + " (" + why + ")";
    throw std::runtime_error("Cannot make the channel's folder in " + text);
}

std::string ChannelFolder::baseName() const
{
    return fd_ < 0 ? std::string() : path_ + "/" + kBaseName;
}

void ChannelFolder::remove()
{
    if (fd_ < 0)
        return;
    for (const char* suffix : kSlotSuffixes)
        ::unlinkat(fd_, slotName(suffix).c_str(), 0);
    // Only the folder this object made: the path is checked against the open folder.
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino && ::rmdir(path_.c_str()) != 0)
        rpcLog("Channel folder: cannot remove \"%s\": %s\n", path_.c_str(), std::strerror(errno));
    // Closing it lets go of the lock.
    ::close(fd_);
    fd_ = -1;
}

int sweepChannelFolders(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const pid_t self = ::getpid();
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<pid_t> creator = creatorOf(entry->d_name);
        // Our own folder is never swept here: opening and closing it would end our lock.
        if (!creator || *creator == self)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
        const bool dead = ours && !lockHeld(fd) &&
                          (now - st.st_mtime >= kUnlockedGrace || !processExists(uint64_t(*creator)));
        if (dead) {
            for (const char* suffix : kSlotSuffixes)
                ::unlinkat(fd, slotName(suffix).c_str(), 0);
        }
        ::close(fd);
        if (dead && ::unlinkat(dirFd, entry->d_name, AT_REMOVEDIR) == 0) {
            rpcLog("Channel folder: removed %s/%s, left by process %d\n", directory.c_str(), entry->d_name,
                   int(*creator));
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

std::vector<std::string> channelDirectories()
{
    std::vector<std::string> dirs;
    for (const char* name : {"PELQA_RPC_DIR", "TMPDIR", "TMP", "TEMP"}) {
        // An empty value is taken as unset: read as the current directory, it would put the
        // channel's 300 MB wherever the host happened to be started.
        if (const char* v = std::getenv(name); v && *v) {
            dirs.emplace_back(v);
            break;
        }
    }
    for (const char* fallback : {"/tmp", "/var/tmp", "/dev/shm"}) {
        bool listed = false;
        for (const std::string& d : dirs)
            listed = listed || d == fallback || d == std::string(fallback) + "/";
        if (!listed)
            dirs.emplace_back(fallback);
    }
    return dirs;
}

} // namespace Pelqa::VRPC
