#pragma once
// The random draws of one Draw frame: a generator that gives the C library's rand() sequence
// after srand(0), owned by the frame and shared by its workers under a lock that is held for
// one draw (or one start point's pair of draws) only. The complex stage draws on the order of
// a hundred thousand times per stroke when the frame is well covered, so the lock is a short
// spin lock rather than a mutex.

#include "engines/common/FrameRandom.h"
#include "engines/common/SpinLock.h"

#include <cstdint>
#include <mutex>

namespace Pelqa::Draw {

class DrawRandom {
public:
    // 0 .. 2^31 - 1.
    int32_t draw() noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        return generator_.next();
    }

    // x = draw() mod w, then y = draw() mod h, both under one lock so that a start point is
    // never split by another worker's draws. w, h > 0.
    void drawPoint(int32_t w, int32_t h, int32_t& x, int32_t& y) noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        x = generator_.next() % w;
        y = generator_.next() % h;
    }

    // A value in -1 .. 1 from one draw.
    float drawSigned() noexcept
    {
        return 2.0f * static_cast<float>(draw()) / 2147483648.0f - 1.0f;
    }

private:
    FrameRandom generator_{0};
    SpinLock lock_;
};

} // namespace Pelqa::Draw
