#pragma once
// One detached thread per render request, counted so that teardown can wait until none of them
// can still use the channel.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {

class RenderThreads {
public:
    using Body = void (*)(std::unique_ptr<Pelqa::VRPC::Message>);

    // Starts a detached thread running body(request). Returns false (request untouched) when
    // the thread cannot be started.
    bool start(Body body, std::unique_ptr<Pelqa::VRPC::Message>& request);

    // Waits until every started thread has ended, at most `limit`; true when none runs.
    bool waitAll(std::chrono::milliseconds limit);

    int running();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
};

// Never destroyed: a detached thread may still be leaving its body while the process exits.
RenderThreads& renderThreads();

} // namespace Pelqa::Child
