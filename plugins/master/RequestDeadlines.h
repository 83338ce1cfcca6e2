#pragma once
// How long a plug-in waits for its child's answers. A child that stopped (SIGSTOP, a debugger,
// a deadlock) never exits, so the child watch cannot notice it: without these a host thread
// would wait for ever. The About box has none: it waits for the user.

#include <chrono>
#include <cstdint>

namespace Pelqa::VRPC {

// Parameter set-up and parameter change requests, which the child answers at once: 30 seconds.
// PELQA_PARAM_TIMEOUT_S replaces it (tests of a stopped child).
std::chrono::milliseconds paramRequestDeadline();

// A render request of payloadBytes: one minute, plus up to four more for the largest frame the
// channel carries, so that a slow machine drawing 4K with a heavy look is never cut short.
// PELQA_RENDER_TIMEOUT_S replaces it with a fixed number of seconds (0: wait for ever).
std::chrono::milliseconds renderDeadline(int64_t payloadBytes);

} // namespace Pelqa::VRPC
