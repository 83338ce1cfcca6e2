#include "appkit/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Pelqa {

namespace {

constexpr std::time_t kOneDay = 24 * 60 * 60;

// O_NOFOLLOW refuses a symbolic link in the last component; O_NONBLOCK keeps a FIFO
// planted at the path from blocking the open (it is refused below as not regular).
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

} // namespace

OpenedLogFile openLogFile(const std::string& path, std::time_t now)
{
    OpenedLogFile result;
    if (path.empty())
        return result;
    bool created = false;
    int fd = ::open(path.c_str(), kOpenFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0644);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) // made by someone else meanwhile: use it as it is
            fd = ::open(path.c_str(), kOpenFlags);
    }
    if (fd < 0) {
        result.failure = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.failure = "not a regular file";
        return result;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!created) {
        if (now - info.st_mtime > kOneDay) {
            if (::ftruncate(fd, 0) != 0) {
                result.failure = std::strerror(errno);
                ::close(fd);
                return result;
            }
        } else {
            result.continued = true;
        }
    }
    result.fd = fd;
    return result;
}

bool writeAllToFile(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace Pelqa
