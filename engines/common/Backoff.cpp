/*
 * Implements Backoff's single waiting round, which picks a spin, yield or nap by time waited, and
 * the Doorbell's ring and sleep on C++20 atomic wait and notify.
 */
#include "engines/common/Backoff.h"

#include <immintrin.h>

#include <thread>

namespace Pelqa {

void Backoff::pause() noexcept
{
    // The clock is read every 32nd round only: a spin takes a few nanoseconds, a clock read more.
    if (rounds_++ % 32 == 0) {
        Clock::time_point const now = Clock::now();
        // rounds_ has already been incremented, so 1 marks the first call, whose clock read starts
        // the wait.
        if (rounds_ == 1)
            start_ = now;
        Clock::duration const waited = now - start_;
        phase_ = waited < kSpinFor ? Phase::kSpin : waited < kYieldUntil ? Phase::kYield : Phase::kSleep;
    }
    switch (phase_) {
    case Phase::kSpin:
        _mm_pause();
        break;
    case Phase::kYield:
        std::this_thread::yield();
        break;
    case Phase::kSleep:
        std::this_thread::sleep_for(kNap);
        break;
    }
}

void Doorbell::ring() noexcept
{
    rings_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0)
        rings_.notify_all();
}

void Doorbell::sleep(uint32_t seen) noexcept
{
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    // Returns once rings_ differs from seen, so a ring between reading seen and this call wakes it
    // at once.
    rings_.wait(seen, std::memory_order_seq_cst);
    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
}

} // namespace Pelqa
