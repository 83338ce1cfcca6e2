#pragma once
// The random draws of one Draw frame: a generator that gives the C library's rand() sequence
// after srand(0), owned by the frame (so frames drawn side by side never take each other's
// values) and shared by its workers under a lock that is held for the draws themselves only,
// never while a caller looks at the planes. The complex stage draws on the order of a hundred
// thousand times per stroke when the frame is well covered, so the lock is a short spin lock
// (engines/common/SpinLock.h) rather than a mutex.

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

    // The next n values of the sequence, in order, under one lock.
    void drawMany(int32_t* out, int n) noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        for (int i = 0; i < n; ++i)
            out[i] = generator_.next();
    }

private:
    FrameRandom generator_{0};
    SpinLock lock_;
};

// One caller's draws from the frame's generator. With a batch of 1 every draw (or start point)
// takes the lock itself, so a frame traced by one thread consumes the sequence exactly in the
// order of its draws. Workers that draw side by side take their values `batch` at a time: the
// candidate search of complex strokes draws so often that workers taking the lock for every
// pair of values spend most of their time handing the lock and the generator's state to each
// other (slower with two workers than with one). Which stroke receives which values depends on
// scheduling there in any case; values a caller leaves unused are skipped.
class RandomDraws {
public:
    static constexpr int kMaxBatch = 32;

    RandomDraws(DrawRandom& shared, int batch) noexcept
        : shared_(shared), batch_(batch < 1 ? 1 : batch > kMaxBatch ? kMaxBatch : batch)
    {
    }

    int32_t draw() noexcept
    {
        if (batch_ == 1)
            return shared_.draw();
        if (next_ == end_) {
            shared_.drawMany(values_, batch_);
            next_ = 0;
            end_ = batch_;
        }
        return values_[next_++];
    }

    // x = draw() mod w, then y = draw() mod h. w, h > 0.
    void drawPoint(int32_t w, int32_t h, int32_t& x, int32_t& y) noexcept
    {
        if (batch_ == 1) {
            shared_.drawPoint(w, h, x, y);
            return;
        }
        x = draw() % w;
        y = draw() % h;
    }

    // A value in -1 .. 1 from one draw.
    float drawSigned() noexcept { return 2.0f * static_cast<float>(draw()) / 2147483648.0f - 1.0f; }

private:
    DrawRandom& shared_;
    int const batch_;
    int next_ = 0;
    int end_ = 0;
    int32_t values_[kMaxBatch];
};

} // namespace Pelqa::Draw
