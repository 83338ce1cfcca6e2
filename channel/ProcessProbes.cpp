#include "channel/ProcessProbes.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <signal.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Pelqa::VRPC {
namespace {

// A zombie still answers kill(pid, 0) but has ended: its state letter in /proc says so.
bool isZombie(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = std::fopen(path, "re");
    if (!f)
        return false;
    char buf[512];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name in parentheses may hold blanks and ')': the state follows the last ')'.
    const char* close = nullptr;
    for (size_t i = 0; i < n; ++i)
        if (buf[i] == ')')
            close = buf + i;
    return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

} // namespace

bool processExists(uint64_t pid)
{
    if (pid == 0 || pid > uint64_t(INT_MAX))
        return false;
    pid_t p = pid_t(pid);
    if (::kill(p, 0) != 0 && errno != EPERM)
        return false;
    return !isZombie(p);
}

ProcessWatch::~ProcessWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ProcessWatch::gone(uint64_t pid)
{
    if (pid == 0)
        return false;
    if (pid != pid_) {
        if (fd_ >= 0)
            ::close(fd_);
        pid_ = pid;
        fd_ = -1;
        endedAtStart_ = !processExists(pid);
        if (!endedAtStart_) {
            fd_ = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
            // It may have ended between the two looks.
            endedAtStart_ = fd_ < 0 && errno == ESRCH;
        }
    }
    if (endedAtStart_)
        return true;
    if (fd_ < 0)
        return !processExists(pid);
    // The descriptor becomes readable when its process ends.
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

uint32_t currentProcessId() { return uint32_t(::getpid()); }

} // namespace Pelqa::VRPC
