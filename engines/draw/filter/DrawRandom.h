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

// v mod d for any v below 2^32 and d > 0, with two multiplications instead of a division
// (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019): exact for every
// such v and d. Start points are taken modulo the frame's width and height millions of times
// per frame.
class Modulo {
public:
    explicit Modulo(uint32_t d) noexcept : d_(d), m_(d > 1 ? ~uint64_t(0) / d + 1 : 0) {}
    uint32_t of(uint32_t v) const noexcept
    {
        uint64_t const low = m_ * v;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * d_) >> 64);
    }

private:
    uint64_t d_;
    uint64_t m_; // 0 for d = 1, where every remainder is 0
};

class DrawRandom {
public:
    // 0 .. 2^31 - 1.
    int32_t draw() noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        return generator_.next();
    }

    // x = draw() mod w, then y = draw() mod h, both under one lock so that a start point is
    // never split by another worker's draws.
    void drawPoint(Modulo const& w, Modulo const& h, int32_t& x, int32_t& y) noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        x = static_cast<int32_t>(w.of(static_cast<uint32_t>(generator_.next())));
        y = static_cast<int32_t>(h.of(static_cast<uint32_t>(generator_.next())));
    }

    // The next n values of the sequence, in order, under one lock.
    void drawMany(int32_t* out, int n) noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        for (int i = 0; i < n; ++i)
            out[i] = generator_.next();
    }

    // A generator at the current place of the sequence, to read ahead on.
    FrameRandom copy() noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        return FrameRandom(generator_);
    }

    // Moves the sequence on by n values.
    void skip(int64_t n) noexcept
    {
        std::lock_guard<SpinLock> guard(lock_);
        for (int64_t i = 0; i < n; ++i)
            generator_.next();
    }

private:
    FrameRandom generator_{0};
    SpinLock lock_;
};

// One caller's draws from the frame's generator.
//
// Shared (a batch of 1 or more): with a batch of 1 every draw (or start point) takes the lock
// itself, so a frame traced by one thread consumes the sequence exactly in the order of its
// draws. Workers that draw side by side take their values `batch` at a time: the candidate
// search of complex strokes draws so often that workers taking the lock for every pair of
// values spend most of their time handing the lock and the generator's state to each other
// (slower with two workers than with one). Which stroke receives which values depends on
// scheduling there in any case; values a caller leaves unused are skipped.
//
// Alone: the caller is the generator's only user until it is destroyed (a stage traced by one
// thread). It reads ahead on a copy of the generator, so that it can tell the coming values
// (peek) while they are still to be drawn, and moves the frame's generator on by exactly the
// values it drew when it ends: the sequence is consumed as if drawn one by one.
class RandomDraws {
public:
    static constexpr int kMaxBatch = 32;
    // How far an alone caller can look ahead.
    static constexpr int kAhead = 128;
    struct Alone {};

    RandomDraws(DrawRandom& shared, int batch) noexcept
        : shared_(shared), batch_(batch < 1 ? 1 : batch > kMaxBatch ? kMaxBatch : batch)
    {
    }
    RandomDraws(DrawRandom& shared, Alone) noexcept : shared_(shared), batch_(0), ahead_(shared.copy())
    {
    }
    RandomDraws(RandomDraws const&) = delete;
    RandomDraws& operator=(RandomDraws const&) = delete;
    ~RandomDraws()
    {
        if (alone())
            shared_.skip(used_);
    }

    int32_t draw() noexcept
    {
        if (batch_ == 1)
            return shared_.draw();
        if (next_ == end_)
            refill(1);
        ++used_;
        return values_[(next_++) % kRing];
    }

    // x = draw() mod w, then y = draw() mod h.
    void drawPoint(Modulo const& w, Modulo const& h, int32_t& x, int32_t& y) noexcept
    {
        if (batch_ == 1) {
            shared_.drawPoint(w, h, x, y);
            return;
        }
        x = static_cast<int32_t>(w.of(static_cast<uint32_t>(draw())));
        y = static_cast<int32_t>(h.of(static_cast<uint32_t>(draw())));
    }

    // The value the draw `ahead` draws from now will give (0: the next one), up to kAhead; a
    // caller drawing value by value from the shared generator cannot know it. Shared callers take
    // their next batches early for it (which of them gets which values depends on scheduling
    // anyway).
    bool peek(int ahead, int32_t& value) noexcept
    {
        if (batch_ == 1 || ahead < 0 || ahead >= kAhead)
            return false;
        if (next_ + ahead >= end_)
            refill(ahead + 1);
        value = values_[(next_ + ahead) % kRing];
        return true;
    }

    // A value in -1 .. 1 from one draw.
    float drawSigned() noexcept { return 2.0f * static_cast<float>(draw()) / 2147483648.0f - 1.0f; }

private:
    static constexpr int kRing = 2 * kAhead;
    bool alone() const noexcept { return batch_ == 0; }

    // At least `want` values taken and not yet drawn.
    void refill(int want) noexcept
    {
        if (alone()) {
            // Ahead in steps, so that the copy is not run for every single value.
            while (end_ - next_ < want || end_ - next_ < kAhead)
                values_[(end_++) % kRing] = ahead_.next();
            return;
        }
        while (end_ - next_ < want) {
            int32_t block[kMaxBatch];
            shared_.drawMany(block, batch_);
            for (int i = 0; i < batch_; ++i)
                values_[(end_++) % kRing] = block[i];
        }
    }

    DrawRandom& shared_;
    int const batch_; // 0: alone
    FrameRandom ahead_{0};
    int64_t next_ = 0; // the value the next draw takes (counted from the first)
    int64_t end_ = 0;  // one past the last value taken
    int64_t used_ = 0;
    int32_t values_[kRing];
};

} // namespace Pelqa::Draw
