#pragma once
// Writing files under the process's limit on their size (RLIMIT_FSIZE, `ulimit -f`), which a host
// may run with and its child program inherits. The kernel answers a write or a reservation past
// the limit with SIGXFSZ as well as the error EFBIG, and that signal's default action ends the
// whole process: a host application, with its user's unsaved work. The channel never changes the
// host's disposition of the signal; its own writes hold the signal back on their thread instead,
// so that they fail with EFBIG alone.

#include <signal.h>

#include <string>

namespace Pelqa::VRPC {

// While alive, SIGXFSZ is blocked on the calling thread, and one that this thread's writes raised
// meanwhile is taken back before the thread's mask is restored. The kernel sends the signal to
// the thread that went past the limit, never to another one, so nothing else of the process sees
// it. A SIGXFSZ that was pending already (sent by someone else) is left pending.
class FileSizeSignalHold {
public:
    FileSizeSignalHold();
    ~FileSizeSignalHold();
    FileSizeSignalHold(const FileSizeSignalHold&) = delete;
    FileSizeSignalHold& operator=(const FileSizeSignalHold&) = delete;

private:
    sigset_t saved_;
    bool pendingBefore_ = false;
};

// What limits the size of the files this process writes, for a message about a file that could
// not be made: "this process's file size limit of 102400000 bytes, set by ulimit -f"; empty when
// there is no such limit.
std::string fileSizeLimitText();

} // namespace Pelqa::VRPC
