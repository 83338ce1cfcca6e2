#include "engines/common/Crew.h"

namespace Pelqa {

void Crew::fail(std::exception_ptr error) noexcept
{
    {
        std::lock_guard<std::mutex> lock(errorLock_);
        if (error_)
            return;
        error_ = std::move(error);
    }
    // Release pairs with the acquire in failed(): whoever sees the failure sees its exception.
    failed_.store(true, std::memory_order_release);
    bell_.ring();
}

} // namespace Pelqa
