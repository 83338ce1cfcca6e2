#pragma once
// Places one stroke of the Draw engine: picks its start point, follows the direction field both
// ways while the stroke stays on its edge or tone, keeps it only when it is long enough for how
// strong its start was, and records how it paints the canvas (StrokeBlends).
//
// Modes: 0 simple and 1 complex strokes start at the best of `tries` random candidates climbed
// to a local maximum of edge strength; 2 shading strokes start at (x0, y0) and are repeated as
// a fan of offset copies on both sides.
//
// Planes are W x H, row-major: E edge strength, T target darkness, direction (two floats per
// pixel: the unit vector (sin θ, -cos θ) of the direction θ, see s_MakeDirections), a and b
// chroma, C canvas darkness, U coverage counts (of simple and complex strokes). peaks (may be null)
// holds for every pixel the index of the local maximum of E its climb ends on (s_ClimbPeaks);
// without it the climb is walked. xs and ys hold room for M points and are the caller's scratch.
//
// Every random draw comes from the frame's sequence (simple strokes) or from the stroke's own
// values (complex and shading strokes; DrawRandom.h). Complex strokes are traced with what they
// depend on kept (ComplexTrace.h).

#include "engines/draw/filter/DrawRandom.h"
#include "engines/draw/filter/StrokeBlends.h"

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

// The planes every stroke of a frame reads.
struct StrokePlanes {
    int W = 0;
    int H = 0;
    int M = 0;
    float const* E = nullptr;
    float const* T = nullptr;
    float const* direction = nullptr;
    int32_t const* peaks = nullptr;
    float const* a = nullptr;
    float const* b = nullptr;
};

// The values that the strokes of one family are traced with.
struct StrokeFamily {
    int mode = kSimpleStroke;
    int tries = 0;
    float edgeThreshold = 0.0f;
    float widthFactor = 0.0f;
    float minimumLength = 0.0f;
    float dispersion = 0.0f;
    float inertia = 0.0f;
    float tone = 0.0f;
    float costLimit = 0.0f;
    float copyCostLimit = 0.0f;
    int coverageLimit = 0;
    int mostCopies = 0;
    float chromaWeight = 0.0f;
};

// An accepted stroke: K points in the caller's xs and ys, its radius, tone and target seed.
struct StrokeShape {
    int K = 0;
    float r = 0.0f;
    float tone = 0.0f;
    float tSeed = 0.0f;
};

// The offsets of one painted copy of a shading stroke: at its first point (sx0, sy0), at its
// last point (sx1, sy1) (copyPoint in StrokePaint.h).
struct CopyOffsets {
    float sx0, sy0, sx1, sy1;
};

// A simple stroke (family.mode kSimpleStroke) traced on the coverage of the strokes before it,
// drawing from the frame's sequence: it counts its coverage in U at once, since the next stroke
// reads it, and records its canvas blends in `blends`, painted after the stage (no simple stroke
// reads the canvas). Nothing else may touch U meanwhile.
void s_TraceStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t* U, float* xs, float* ys,
                   SequenceDraws& random, StrokeBlends& blends);

// A shading stroke from (x0, y0), where the canvas holds startC, on coverage U that nothing
// changes meanwhile. True when the stroke is kept: it is painted as `shape` over the points in
// xs and ys, then its copies in the order of `copies` (cleared first).
bool traceShadingStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t const* U, int x0,
                        int y0, float startC, float* xs, float* ys, StrokeDraws& random, StrokeShape& shape,
                        std::vector<CopyOffsets>& copies);

// Adds one to U for every point of the stroke whose disk covers the pixel (plain writes).
void coverStroke(int W, int H, int32_t* U, StrokeShape const& shape, float const* xs, float const* ys);

} // namespace Pelqa::Draw
