#include "engines/artistic/filter/StrokeTracing.h"

#include "engines/artistic/filter/EdgeDirections.h"

#include <algorithm>
#include <cmath>

namespace Pelqa {

using Artistic::colourDifference;
using Artistic::pixelOf;
using Artistic::taper;

namespace {

// Limits the point buffer of absurd lengths; real strokes stay far below it.
constexpr float kMaxHalfPoints = 1 << 22;

} // namespace

int32_t edgeHalfStrokePoints(float maxLength, float step)
{
    // A half appends one point per step while its walked length is below maxLength: at most
    // ceil(maxLength / step) points, and at least the one of its first step.
    if (!(step > 0.0f) || !(maxLength > 0.0f))
        return 1;
    float const points = maxLength / step + 1.0f;
    return points < kMaxHalfPoints ? static_cast<int32_t>(points) : static_cast<int32_t>(kMaxHalfPoints);
}

int32_t edgeStrokeCapacity(float maxLength, float step)
{
    return 1 + 2 * edgeHalfStrokePoints(maxLength, step);
}

void TraceEdgeStroke(int w, int h, int seedX, int seedY, int direction, int32_t& count,
                     float step, float tolerance, float maxLength, float inertia,
                     Detail::PointT<float>* points, float const* work, float const* gx,
                     float const* gy, Artistic::EdgeDirections* directions)
{
    int32_t const limit = count + edgeHalfStrokePoints(maxLength, step);
    float const d = static_cast<float>(direction);
    float const startX = static_cast<float>(seedX);
    float const startY = static_cast<float>(seedY);
    float const* seedColour = work + 3 * (static_cast<int64_t>(seedY) * w + seedX);

    auto across = [&](int ax, int ay) {
        return directions ? directions->at(ax, ay) : Artistic::edgeDirection(w, h, ax, ay, gx, gy);
    };
    Detail::PointT<float> edge = across(seedX, seedY);
    float dirX = d * edge.x;
    float dirY = d * edge.y;
    float x = startX;
    float y = startY;
    float previousDistance2 = 0.0f;
    float walked = 0.0f;
    int px = seedX;
    int py = seedY;
    do {
        edge = across(px, py);
        float nx = inertia * dirX + (1.0f - inertia) * d * edge.x;
        float ny = inertia * dirY + (1.0f - inertia) * d * edge.y;
        float const norm = std::sqrt(nx * nx + ny * ny);
        if (!(norm > 0.0f))
            break;
        dirX = nx / norm;
        dirY = ny / norm;
        x += step * dirX;
        y += step * dirY;
        float const ex = x - startX;
        float const ey = y - startY;
        float const distance2 = ex * ex + ey * ey;
        if (previousDistance2 > distance2)
            break;
        if (!pixelOf(x, y, w, h, px, py))
            break;
        if (colourDifference(work + 3 * (static_cast<int64_t>(py) * w + px), seedColour) > tolerance)
            break;
        points[count] = {x, y};
        ++count;
        walked += step;
        previousDistance2 = distance2;
    } while (walked < maxLength && count < limit);
}

namespace {

// Walks from the seed by (ex, ey) per step while the colour stays close to the seed's; returns
// where the walk stopped (one step past the last pixel that passed).
Detail::PointT<float> walk(int w, int h, int seedX, int seedY, float ex, float ey, float step,
                           float tolerance, float maxLength, float const* work,
                           float const* seedColour)
{
    float x = static_cast<float>(seedX);
    float y = static_cast<float>(seedY);
    float walked = 0.0f;
    while (true) {
        int px = 0;
        int py = 0;
        if (!pixelOf(x, y, w, h, px, py))
            break;
        if (colourDifference(work + 3 * (static_cast<int64_t>(py) * w + px), seedColour) > tolerance)
            break;
        x += ex;
        y += ey;
        walked += step;
        if (!(walked < maxLength))
            break;
    }
    return {x, y};
}

} // namespace

StraightWalk walkStraightStroke(Detail::SizeT<int> const& workSize, int seedX, int seedY, float step,
                                float tolerance, float minLength, float maxLength, float angle,
                                float const* work)
{
    int const w = workSize.width;
    int const h = workSize.height;
    float const* seedColour = work + 3 * (static_cast<int64_t>(seedY) * w + seedX);
    StraightWalk result;
    result.e = {static_cast<float>(seedX), static_cast<float>(seedY)};
    result.f = result.e;
    if (maxLength > 0.0f && step > 0.0f) {
        float const sx = -std::sin(angle) * step;
        float const sy = std::cos(angle) * step;
        result.e = walk(w, h, seedX, seedY, sx, sy, step, tolerance, maxLength, work, seedColour);
        result.f = walk(w, h, seedX, seedY, -sx, -sy, step, tolerance, maxLength, work, seedColour);
    }
    float const hx = result.e.x - result.f.x;
    float const hy = result.e.y - result.f.y;
    result.length = std::sqrt(hx * hx + hy * hy);
    result.kept = result.length > minLength;
    return result;
}

} // namespace Pelqa
