#pragma once
// Where the strokes of a frame start.

#include <cstdint>

namespace Pelqa::Classic {

// count start pixels on a work image of pixels pixels, from a Mersenne twister with its
// default seed made for this frame: the first grade * count strokes start at the same pixels
// in every frame, the others move with the frame number (so a still clip shimmers only as much
// as the grade allows). pixels must be 1 .. 2^31 - 1 (else nothing is
// written).
void strokeStarts(int32_t count, int64_t pixels, float grade, int64_t frameNumber, int32_t* starts);

} // namespace Pelqa::Classic
