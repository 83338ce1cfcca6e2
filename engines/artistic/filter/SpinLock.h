#pragma once
// A one-byte lock for the few instructions that hand out a seed; painting never holds it.

#include <atomic>
#include <cstdint>
#include <thread>

namespace Pelqa::Artistic {

class SpinLock {
public:
    void lock() noexcept
    {
        int spins = 0;
        // acquire pairs with the release in unlock(): the next holder sees the cursor moved.
        while (flag_.exchange(1, std::memory_order_acquire) != 0) {
            // Several frames may share the cores: give the holder a chance to run.
            if (++spins > 64)
                std::this_thread::yield();
        }
    }
    void unlock() noexcept { flag_.store(0, std::memory_order_release); }

private:
    std::atomic<uint8_t> flag_{0};
};

} // namespace Pelqa::Artistic
