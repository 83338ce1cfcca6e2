#pragma once
// The two stroke tracers: curved strokes that follow an edge of the work image, and straight
// strokes at a given angle. Positions are in work-image pixels; colours are the B, G, R
// triples (0..1) of the work colour image.

#include "engines/common/Geometry.h"

#include <cstdint>

namespace Pelqa {

namespace Artistic {
class EdgeDirections;
}

// Points one half of an edge stroke may append, and the size of a buffer that holds a whole
// edge stroke (the seed and two halves), for the given maximum length and step.
int32_t edgeHalfStrokePoints(float maxLength, float step);
int32_t edgeStrokeCapacity(float maxLength, float step);

// Walks from the seed along the edge through it (across the local gradient), in direction
// -1 or +1, and appends the positions to points[count..], updating count. Stops when the
// stroke turns back toward its start, leaves the image, meets a colour further than
// tolerance from the seed's, or has walked maxLength. points must hold
// count + edgeHalfStrokePoints(maxLength, step) entries. directions, when given, keeps the
// edge direction of each pixel for the frame's other strokes.
void TraceEdgeStroke(int w, int h, int seedX, int seedY, int direction, int32_t& count,
                     float step, float tolerance, float maxLength, float inertia,
                     Detail::PointT<float>* points, float const* work, float const* gx,
                     float const* gy, Artistic::EdgeDirections* directions = nullptr);

// Where a straight stroke through a seed ends: walking both ways from the seed at the angle
// while the colour stays within tolerance of the seed's (at most maxLength each way), it runs
// from e to f, length apart; it is kept when longer than minLength.
struct StraightWalk {
    Detail::PointT<float> e{};
    Detail::PointT<float> f{};
    float length = 0.0f;
    bool kept = false;
};
StraightWalk walkStraightStroke(Detail::SizeT<int> const& workSize, int seedX, int seedY, float step,
                                float tolerance, float minLength, float maxLength, float angle,
                                float const* work);

namespace Artistic {

// Weighted colour difference of two B, G, R triples (green counts most, as the eye does).
inline float colourDifference(float const* a, float const* b) noexcept
{
    float const dB = a[0] - b[0];
    float const dG = a[1] - b[1];
    float const dR = a[2] - b[2];
    return 0.5f * dB * dB + 1.6f * dG * dG + 0.9f * dR * dR;
}

// Rounds half away from zero to a pixel; false when the position lies outside w x h.
inline bool pixelOf(float x, float y, int w, int h, int& px, int& py) noexcept
{
    // Also rejects NaN and values too large to convert.
    if (!(x > -1.0f && x < static_cast<float>(w) + 1.0f && y > -1.0f &&
          y < static_cast<float>(h) + 1.0f))
        return false;
    px = static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
    py = static_cast<int>(y >= 0.0f ? y + 0.5f : y - 0.5f);
    return px >= 0 && px < w && py >= 0 && py < h;
}

// Stroke strength along its length u in 0..1: ramps over the first and last quarter.
inline float taper(float u) noexcept
{
    if (u < 0.25f)
        return 4.0f * u;
    if (u > 0.75f)
        return 4.0f * (1.0f - u);
    return 1.0f;
}

} // namespace Artistic

} // namespace Pelqa
