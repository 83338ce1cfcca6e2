#pragma once
// A small lock for short critical sections: handing out a seed, one dab on a canvas tile.
// It spins briefly, then sleeps on the word (a futex underneath): when the cores are shared
// with other frames or programs and the holder has been preempted, waiters give the core away
// instead of spinning on it.

#include <emmintrin.h>

#include <atomic>
#include <cstdint>

namespace Pelqa::Artistic {

class SpinLock {
public:
    void lock() noexcept
    {
        // acquire pairs with the release in unlock(): the next holder sees what was written
        // under the lock.
        for (int spins = 0; flag_.exchange(1, std::memory_order_acquire) != 0;) {
            if (spins < 64) {
                // Holders keep the lock well under a microsecond; wait on a plain load so the
                // line stays shared until it is let go.
                ++spins;
                _mm_pause();
            } else {
                flag_.wait(1, std::memory_order_relaxed);
            }
        }
    }
    void unlock() noexcept
    {
        flag_.store(0, std::memory_order_release);
        // Cheap when nobody sleeps: the library checks its waiter count first.
        flag_.notify_one();
    }

private:
    std::atomic<int32_t> flag_{0};
};

} // namespace Pelqa::Artistic
