#pragma once
// A small lock for short critical sections: handing out a seed, one dab or stamp on a canvas
// tile. It spins briefly, then sleeps on the word (a futex): when the cores are shared with other
// frames or programs and the holder has been preempted, waiters give the core away instead of
// spinning on it. The state says whether anybody sleeps, so an unlock makes a system call only
// then (a library wait/notify keeps one waiter count for many addresses, and would wake for
// every tile whose count it shares).

#include <emmintrin.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace Pelqa {

class SpinLock {
public:
    void lock() noexcept
    {
        // acquire (here and below) pairs with the release in unlock(): the next holder sees
        // what was written under the lock.
        int32_t c = kFree;
        if (state_.compare_exchange_strong(c, kLocked, std::memory_order_acquire))
            return;
        // Holders keep the lock well under a microsecond: wait on plain loads first, so the
        // line stays shared until it is let go.
        for (int spins = 0; spins < 128; ++spins) {
            _mm_pause();
            c = kFree;
            if (state_.load(std::memory_order_relaxed) == kFree &&
                state_.compare_exchange_weak(c, kLocked, std::memory_order_acquire))
                return;
        }
        // From here on the lock is marked as having sleepers (possibly too eagerly: that only
        // costs the holder one wake call).
        c = state_.exchange(kSleepers, std::memory_order_acquire);
        while (c != kFree) {
            syscall(SYS_futex, reinterpret_cast<int32_t*>(&state_), FUTEX_WAIT_PRIVATE, kSleepers,
                    nullptr, nullptr, 0);
            c = state_.exchange(kSleepers, std::memory_order_acquire);
        }
    }

    void unlock() noexcept
    {
        if (state_.exchange(kFree, std::memory_order_release) == kSleepers)
            syscall(SYS_futex, reinterpret_cast<int32_t*>(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr,
                    nullptr, 0);
    }

private:
    static constexpr int32_t kFree = 0;
    static constexpr int32_t kLocked = 1;
    static constexpr int32_t kSleepers = 2;

    static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) &&
                      std::atomic<int32_t>::is_always_lock_free,
                  "the futex works on the atomic's own word");
    std::atomic<int32_t> state_{kFree};
};

} // namespace Pelqa
