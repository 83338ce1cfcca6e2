#pragma once
// The shuffled order in which straight and edge strokes look for seeds, and the stroke angle
// that goes with each position of it.

#include "engines/common/FrameRandom.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pelqa::Artistic {

// Work pixel indices 0 .. n-1 shuffled by Boost's mt19937 (default seed) with its uniform
// integer distribution: every position k in turn swaps with a position drawn from the whole
// range. It depends only on n, so the orders of the last few work sizes are kept and shared
// (read-only) by every frame of those sizes. A missing one is built by the first frame that
// asks for it while other frames of that size wait for it; frames of other sizes go on.
// Throws what building throws (std::bad_alloc).
std::shared_ptr<std::vector<int32_t> const> seedOrder(int32_t n);

// The same computation, never cached.
std::vector<int32_t> computeSeedOrder(int32_t n);

// angles[k] = (r * 2^-30 - 1) * jitter + angle for the first n draws r of random, in single
// precision: every angle lies within jitter of angle.
void fillStrokeAngles(FrameRandom& random, float* angles, int32_t n, float angle, float jitter);

} // namespace Pelqa::Artistic
