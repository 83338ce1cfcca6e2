#pragma once
// Places one stroke of the Draw engine: picks its start point, follows the direction field both
// ways while the stroke stays on its edge or tone, keeps it only when it is long enough for how
// strong its start was, and paints it into the canvas.
//
// Modes: 0 simple and 1 complex strokes start at the best of `tries` random candidates climbed
// to a local maximum of edge strength; 2 shading strokes start at (x0, y0) and are repeated as
// a fan of offset copies on both sides.
//
// Planes are W x H, row-major: E edge strength, T target darkness, direction (two floats per
// pixel: the unit vector (sin θ, -cos θ) of the direction θ, see s_MakeDirections), a and b
// chroma, C canvas darkness (read and written), U coverage counts (written by modes 0 and 1).
// peaks (may be null) holds for every pixel the index of the local maximum of E its climb ends
// on (s_ClimbPeaks); without it the climb is walked. xs and ys hold room for M points and are
// the caller's scratch.
//
// Threads: simple strokes are traced by one thread while nobody else touches C and U, and use
// plain reads and writes. Complex and shading strokes may be traced on several threads at once
// over the same C and U: every read of those planes is an atomic load and every update one
// atomic read-modify-write of that element. Every random draw goes through `random`, the
// caller's draws from the frame's generator.

#include "engines/draw/filter/DrawRandom.h"

#include <cstdint>
#include <vector>

namespace Pelqa::Draw {

enum StrokeMode : int { kSimpleStroke = 0, kComplexStroke = 1, kShadingStroke = 2 };

// The step direction of every pixel from a gradient: θ = atan2(gy, gx) and the walk goes along
// (sin θ, -cos θ) = (gy, -gx) / |g|, across the gradient; where the gradient is zero θ is 0,
// so (0, -1). Stored as a unit vector because the walk needs nothing else, and a square root
// per pixel is cheaper than an arc tangent per pixel and a sine and cosine per step.
void s_MakeDirections(int64_t N, float const* gx, float const* gy, float* direction);

// For every pixel, the index of the pixel its candidate climb ends on: move to the largest E of
// the clipped 3 x 3 window (rows top to bottom, columns left to right, only a strictly greater
// value moves) until the position stays. E does not change while strokes are traced, so one
// pass per frame replaces the many climbs of the candidate search. peaks holds W * H entries.
void s_ClimbPeaks(int W, int H, float const* E, int32_t* peaks);

// The canvas part of simple strokes, painted after their stage. Simple strokes read only the
// coverage, not the canvas, so their stage covers as it goes and records the blends; a pass over
// bands of rows then paints them, each pixel receiving the same blends in the same order as if
// each stroke had been painted at once.
class StrokeBlends {
public:
    void add(int K, float const* xs, float const* ys, float r, float tone, float tSeed);
    // Blends every recorded stroke into C (W x H), T the target plane; rows over the workers.
    void paint(int W, int H, float const* T, float* C) const;

private:
    struct Stroke {
        int64_t first; // into xs_, ys_
        int count;
        float r, tone, tSeed;
    };
    std::vector<Stroke> strokes_;
    std::vector<float> xs_, ys_;
};

// With `deferred`, simple strokes record their blends there instead of painting them.
void s_TraceStroke(int mode, int W, int H, int tries, int M, int32_t* U, float edgeThreshold,
                   float widthFactor, float minimumLength, float dispersion, float inertia,
                   float tone, float costLimit, float copyCostLimit, float const* E, float const* T,
                   float* xs, float* ys, float const* direction, float* C, int coverageLimit,
                   int mostCopies, int x0, int y0, float const* a, float const* b,
                   float chromaWeight, RandomDraws& random, int32_t const* peaks = nullptr,
                   StrokeBlends* deferred = nullptr);

} // namespace Pelqa::Draw
