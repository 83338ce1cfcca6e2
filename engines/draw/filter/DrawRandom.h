#pragma once
// The random draws of one Draw frame. Two kinds, both fixed by the frame alone:
//
// - SequenceDraws: the C library's rand() sequence after srand(0) (engines/common/FrameRandom.h),
//   owned by the frame and drawn in order by the one thread that uses it: the shading start
//   points, then the simple strokes, which are traced one after another.
// - StrokeDraws: the values of one complex or shading stroke, by position: value k of stroke i
//   of a family is a hash of (family, i, k). Strokes traced side by side on any number of
//   workers, in any order and as often as needed, each get exactly their own values.

#include "engines/common/FrameRandom.h"

#include <cstdint>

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

// The frame's rand() sequence, read ahead so that a caller can tell the values its next draws
// will give (peek) and fetch the pixels they point at early. The caller must be the sequence's
// only user from construction on: the values read ahead are taken from it.
class SequenceDraws {
public:
    static constexpr int kAhead = 128;

    explicit SequenceDraws(FrameRandom& sequence) noexcept : sequence_(sequence) {}
    SequenceDraws(SequenceDraws const&) = delete;
    SequenceDraws& operator=(SequenceDraws const&) = delete;

    // 0 .. 2^31 - 1.
    int32_t draw() noexcept
    {
        if (next_ == end_)
            refill(1);
        return values_[(next_++) % kRing];
    }

    // The value the draw `ahead` draws from now gives (0: the next one), for ahead below kAhead.
    bool peek(int ahead, int32_t& value) noexcept
    {
        if (ahead < 0 || ahead >= kAhead)
            return false;
        if (next_ + ahead >= end_)
            refill(ahead + 1);
        value = values_[(next_ + ahead) % kRing];
        return true;
    }

private:
    static constexpr int kRing = 2 * kAhead;

    // At least `want` values read ahead; read in steps of kAhead, not value by value.
    void refill(int want) noexcept
    {
        while (end_ - next_ < want || end_ - next_ < kAhead)
            values_[(end_++) % kRing] = sequence_.next();
    }

    FrameRandom& sequence_;
    int64_t next_ = 0; // the value the next draw takes (counted from the first)
    int64_t end_ = 0;  // one past the last value read ahead
    int32_t values_[kRing];
};

// The stroke families that draw by position.
enum class StrokeFamilyKey : uint32_t { kComplex = 1, kShading = 2 };

// The values of one stroke: value k is the high or the low half of the SplitMix64 output for
// the stroke's key plus k / 2, so two values (a start point) cost one hash. 0 .. 2^31 - 1 like
// rand(); a stroke's values do not depend on any other stroke or on who traces it.
class StrokeDraws {
public:
    StrokeDraws(StrokeFamilyKey family, uint32_t stroke) noexcept
        : key_(mix((static_cast<uint64_t>(family) << 32) | stroke))
    {
    }

    int32_t draw() noexcept
    {
        uint64_t const k = next_++;
        return half(block(k >> 1), k);
    }

    // The value the draw `ahead` draws from now gives (0: the next one); always known.
    bool peek(int ahead, int32_t& value) noexcept
    {
        if (ahead < 0)
            return false;
        uint64_t const k = next_ + static_cast<uint64_t>(ahead);
        value = half(block(k >> 1), k);
        return true;
    }

    // Start point `index` of the stroke, drawn as values 2 index and 2 index + 1 (x, then y),
    // wherever the stroke's draws stand: x = value mod w, y = value mod h.
    void point(uint64_t index, Modulo const& w, Modulo const& h, int32_t& x, int32_t& y) const noexcept
    {
        uint64_t const hash = mix(key_ + index * 0x9e3779b97f4a7c15ull);
        x = static_cast<int32_t>(w.of(static_cast<uint32_t>(half(hash, 0))));
        y = static_cast<int32_t>(h.of(static_cast<uint32_t>(half(hash, 1))));
    }

private:
    static constexpr uint64_t kKept = 64; // blocks kept, so that looking ahead hashes each once

    static uint64_t mix(uint64_t z) noexcept
    {
        z += 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The hash of block b: blocks from the first one drawn on are kept while within kKept of the
    // furthest one hashed.
    uint64_t block(uint64_t b) noexcept
    {
        if (b + kKept < hashed_ || b > hashed_ + kKept)
            return mix(key_ + b * 0x9e3779b97f4a7c15ull);
        while (hashed_ <= b) {
            kept_[hashed_ % kKept] = mix(key_ + hashed_ * 0x9e3779b97f4a7c15ull);
            ++hashed_;
        }
        return kept_[b % kKept];
    }
    static int32_t half(uint64_t h, uint64_t k) noexcept
    {
        return static_cast<int32_t>((k & 1) == 0 ? h >> 33 : (h >> 1) & 0x7fffffffu);
    }

    uint64_t key_;
    uint64_t next_ = 0;
    uint64_t hashed_ = 0; // blocks below this one have been hashed
    uint64_t kept_[kKept];
};

// A start point from any of the draws above: x = draw() mod w, then y = draw() mod h.
template <typename Draws>
inline void drawPoint(Draws& draws, Modulo const& w, Modulo const& h, int32_t& x, int32_t& y) noexcept
{
    x = static_cast<int32_t>(w.of(static_cast<uint32_t>(draws.draw())));
    y = static_cast<int32_t>(h.of(static_cast<uint32_t>(draws.draw())));
}

// A value in -1 .. 1 from one draw.
template <typename Draws>
inline float drawSigned(Draws& draws) noexcept
{
    return 2.0f * static_cast<float>(draws.draw()) / 2147483648.0f - 1.0f;
}

} // namespace Pelqa::Draw
