#include "child/DialogRequest.h"

#include <utility>

namespace Pelqa::Child {

void DialogRequest::raise(uint64_t waiter)
{
    std::lock_guard lock(m_mutex);
    m_waiters.push_back(waiter);
}

std::vector<uint64_t> DialogRequest::serve(const std::function<void()>& show)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_waiters.empty())
            return {};
    }
    // A request raised while the box is open is answered by this same box: the master asked
    // for the box and the user has seen it.
    show();
    std::lock_guard lock(m_mutex);
    return std::exchange(m_waiters, {});
}

size_t DialogRequest::cancel()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_waiters, {}).size();
}

DialogRequest& dialogRequest()
{
    static DialogRequest instance;
    return instance;
}

} // namespace Pelqa::Child
