#include "channel/WriteSignalHold.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace Pelqa::VRPC {

namespace {

constexpr int kWriteSignals[] = {SIGXFSZ, SIGPIPE};

sigset_t writeSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kWriteSignals)
        sigaddset(&set, s);
    return set;
}

sigset_t pendingSignals()
{
    sigset_t pending;
    if (::sigpending(&pending) != 0)
        sigemptyset(&pending);
    return pending;
}

} // namespace

WriteSignalHold::WriteSignalHold()
{
    const sigset_t set = writeSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
    pendingBefore_ = pendingSignals();
}

WriteSignalHold::~WriteSignalHold()
{
    // The caller reads errno after the write; taking a signal back must not change it.
    const int err = errno;
    const sigset_t pending = pendingSignals();
    for (int s : kWriteSignals) {
        if (sigismember(&pendingBefore_, s) == 1 || sigismember(&pending, s) != 1)
            continue;
        // The thread's own pending signals are taken before the process's, so this is the one
        // the write raised.
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, s);
        const timespec now{};
        while (::sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    errno = err;
}

} // namespace Pelqa::VRPC
