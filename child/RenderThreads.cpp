/*
 * Runs each render request on its own detached thread and keeps a mutex-guarded count of threads
 * started but not yet finished. start raises the count, and the thread lowers it and signals
 * m_ended as its last act. waitAll sleeps on that signal until the count reaches 0 or the limit
 * passes.
 */
#include "child/RenderThreads.h"

#include "channel/Message.h"

#include <system_error>
#include <thread>

namespace Pelqa::Child {

bool RenderThreads::start(Body body, std::unique_ptr<Pelqa::VRPC::Message>& request)
{
    {
        std::lock_guard lock(m_mutex);
        // Raised before the thread exists, so waitAll cannot see 0 while one is starting.
        ++m_running;
    }
    try {
        Pelqa::VRPC::Message* raw = request.get();
        std::thread thread([this, body, raw] {
            try {
                body(std::unique_ptr<Pelqa::VRPC::Message>(raw));
            } catch (...) {
                // The body is a boundary of its own; nothing may end the process from here.
            }
            std::lock_guard lock(m_mutex);
            --m_running;
            m_ended.notify_all();
        });
        request.release(); // owned by the thread from here on
        thread.detach();
        return true;
    } catch (const std::system_error&) {
        std::lock_guard lock(m_mutex);
        --m_running;
        m_ended.notify_all();
        return false;
    }
}

bool RenderThreads::waitAll(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, limit, [this] { return m_running == 0; });
}

int RenderThreads::running()
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

RenderThreads& renderThreads()
{
    static RenderThreads* instance = new RenderThreads;
    return *instance;
}

} // namespace Pelqa::Child
