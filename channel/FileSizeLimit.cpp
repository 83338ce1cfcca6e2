#include "channel/FileSizeLimit.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cerrno>
#include <ctime>

namespace Pelqa::VRPC {

namespace {

sigset_t fileSizeSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    return set;
}

bool fileSizeSignalPending()
{
    sigset_t pending;
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
}

} // namespace

FileSizeSignalHold::FileSizeSignalHold()
{
    const sigset_t set = fileSizeSignal();
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
    pendingBefore_ = fileSizeSignalPending();
}

FileSizeSignalHold::~FileSizeSignalHold()
{
    // The caller reads errno after the write; taking the signal back must not change it.
    const int err = errno;
    const sigset_t set = fileSizeSignal();
    if (!pendingBefore_ && fileSizeSignalPending()) {
        // The thread's own pending signals are taken before the process's, so this is the one
        // the write raised.
        const timespec now{};
        while (::sigtimedwait(&set, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    errno = err;
}

std::string fileSizeLimitText()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return {};
    return "this process's file size limit of " + std::to_string(limit.rlim_cur) + " bytes, set by ulimit -f";
}

} // namespace Pelqa::VRPC
