#pragma once
// The seed mask of a frame's stroke stages: the thread that decides the strokes marks the seeds
// that gave none; the workers read the mask too (they gather the edge seeds from it). Relaxed
// atomic accesses keep every such read well defined, whichever thread makes it, and cost nothing
// over plain byte loads and stores on x86-64.

#include <atomic>
#include <cstdint>

namespace Pelqa::Artistic {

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

} // namespace Pelqa::Artistic
