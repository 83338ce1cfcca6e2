#pragma once
// How long a plug-in waits for its child's answers. A child that stopped (SIGSTOP, a debugger,
// a deadlock) never exits, so the child watch cannot notice it: without these a host thread
// would wait for ever. The About box has none: it waits for the user.

#include <chrono>
#include <cstdint>
#include <string>

namespace Pelqa::VRPC {

// Parameter set-up and parameter change requests, which the child answers at once: 30 seconds.
// PELQA_PARAM_TIMEOUT_S replaces it (tests of a stopped child).
std::chrono::milliseconds paramRequestDeadline();

// A render request of payloadBytes: one minute, plus up to four more for the largest frame the
// channel carries, so that a slow machine drawing 4K with a heavy look is never cut short.
// PELQA_RENDER_TIMEOUT_S replaces it with a fixed number of seconds (0: wait for ever).
std::chrono::milliseconds renderDeadline(int64_t payloadBytes);

// One render request's wait, from before it is sent. A send that comes back without a reply has
// either lost its child or run out of time; the user can only act on the second when told so.
class RenderWait {
public:
    explicit RenderWait(int64_t payloadBytes);
    std::chrono::milliseconds deadline() const { return deadline_; }
    // Whether the deadline (if any) has passed since the wait began.
    bool ranOut() const;
    // What the host shows then: the limit, and the variable that sets it.
    std::string ranOutMessage() const;

private:
    std::chrono::milliseconds deadline_;
    bool setByUser_; // by PELQA_RENDER_TIMEOUT_S rather than the frame's size
    std::chrono::steady_clock::time_point start_;
};

} // namespace Pelqa::VRPC
