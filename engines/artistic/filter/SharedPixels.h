#pragma once
// Access to the planes that the workers of a stroke stage share: the canvases and the seed
// mask. Strokes of different workers may overlap; their dabs are blended without a lock, so a
// pixel touched by two dabs at the same moment keeps one of the two results (the drawing
// allows that loss). Relaxed atomic accesses make that overlap well defined and cost nothing
// over plain loads and stores on x86-64.

#include <atomic>
#include <cstdint>

namespace Pelqa::Artistic {

inline float loadShared(float const* p) noexcept
{
    return std::atomic_ref<float>(*const_cast<float*>(p)).load(std::memory_order_relaxed);
}

inline void storeShared(float* p, float v) noexcept
{
    std::atomic_ref<float>(*p).store(v, std::memory_order_relaxed);
}

// Seed mask values.
enum : uint8_t { kEdgeCandidate = 0, kNoEdgeSeed = 1, kNoStraightSeed = 2 };

inline uint8_t loadMask(uint8_t const* mask, int64_t i) noexcept
{
    return std::atomic_ref<uint8_t>(const_cast<uint8_t*>(mask)[i]).load(std::memory_order_relaxed);
}

inline void storeMask(uint8_t* mask, int64_t i, uint8_t v) noexcept
{
    std::atomic_ref<uint8_t>(mask[i]).store(v, std::memory_order_relaxed);
}

// Marks i and says whether it carried another value before (only one worker sees true).
inline bool markMask(uint8_t* mask, int64_t i, uint8_t v) noexcept
{
    return std::atomic_ref<uint8_t>(mask[i]).exchange(v, std::memory_order_relaxed) != v;
}

} // namespace Pelqa::Artistic
