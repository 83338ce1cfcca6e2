#pragma once
// Hand-off of the master's About-box requests (M2S_DoDialog) from the receiver thread to the
// main thread. The receiver only records the request's waiter and returns, so the
// master-to-slave slot is freed at once and renders keep flowing while the box is open; the
// main thread answers S2M_Ok to every recorded waiter when the box has closed.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Pelqa::Child {

class DialogRequest {
public:
    // Receiver thread: records a request answering `waiter`.
    void raise(uint64_t waiter);

    // Main thread: when a request is pending, runs `show` (without holding the lock) and returns
    // the waiters of every request raised until `show` returned; otherwise returns none.
    std::vector<uint64_t> serve(const std::function<void()>& show);

    // Teardown: forgets pending requests, which can no longer be answered. Returns how many.
    size_t cancel();

private:
    std::mutex m_mutex;
    std::vector<uint64_t> m_waiters;
};

DialogRequest& dialogRequest();

} // namespace Pelqa::Child
