#pragma once
// The signals that end a tool when it keeps their default action: those that terminate the
// process (with or without a core dump) and that a handler can catch, the real-time ones
// included. Not SIGKILL or SIGSTOP, which no handler sees, nor the ones whose default is to be
// ignored or to stop the process (SIGCHLD, SIGWINCH, SIGTSTP).

#include <signal.h>

namespace Pelqa::PictureFiles {

// Async-signal-safe.
sigset_t endingSignals() noexcept;

} // namespace Pelqa::PictureFiles
