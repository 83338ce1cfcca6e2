#pragma once
// Two signals a write can raise as well as failing with an error, each ending the whole process
// by default: SIGXFSZ past the process's limit on file sizes (RLIMIT_FSIZE, `ulimit -f`, which a
// host may run with and its child program inherits), with EFBIG; SIGPIPE on a pipe nobody reads
// any more (a host's standard error led into a logger that has gone), with EPIPE. In a host
// application either would end it with its user's unsaved work. The channel never changes the
// host's disposition of these signals; its own writes hold them back on their thread instead, so
// that they fail with the error alone.

#include <signal.h>

namespace Pelqa::VRPC {

// While alive, SIGXFSZ and SIGPIPE are blocked on the calling thread, and one that this thread's
// writes raised meanwhile is taken back before the thread's mask is restored. The kernel sends
// both to the thread whose write raised them, never to another one, so nothing else of the
// process sees them. A signal that was pending already (sent by someone else) is left pending.
class WriteSignalHold {
public:
    WriteSignalHold();
    ~WriteSignalHold();
    WriteSignalHold(const WriteSignalHold&) = delete;
    WriteSignalHold& operator=(const WriteSignalHold&) = delete;

private:
    sigset_t saved_;
    sigset_t pendingBefore_;
};

} // namespace Pelqa::VRPC
