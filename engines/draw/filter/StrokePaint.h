#pragma once
// How a stroke of the Draw engine marks the planes: a soft disk of radius r at every point of
// the stroke, counted in the coverage U and blended into the canvas C towards the stroke's
// target tone. Every place that paints, or works out what painting does to a pixel, uses these,
// so the same pixel always receives the same blends to the last bit.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pelqa::Draw {

// The pixels a disk of radius r around (px, py) may cover on a W x H plane: rows from
// trunc(max(0, py - r)) to trunc(min(H - 1, py + r + 1)), columns likewise; empty when the disk
// lies off the plane. The bounds are clamped as floats first, so that a far-away copy point
// converts safely.
struct DiskBounds {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};
inline DiskBounds diskBounds(int W, int H, float px, float py, float r)
{
    float const ylo = std::max(0.0f, py - r);
    float const yhi = std::min(static_cast<float>(H - 1), py + r + 1.0f);
    float const xlo = std::max(0.0f, px - r);
    float const xhi = std::min(static_cast<float>(W - 1), px + r + 1.0f);
    if (!(ylo <= yhi && xlo <= xhi))
        return {};
    return {static_cast<int>(xlo), static_cast<int>(xhi), static_cast<int>(ylo), static_cast<int>(yhi)};
}

// fn(i, d2) for the pixels of rows yLo..yHi within diskBounds whose distance from (px, py) is
// below r (d2 < r2), row by row, left to right.
template <typename Fn>
inline void forEachDiskPixel(int W, int H, float px, float py, float r, float r2, int yLo, int yHi, Fn&& fn)
{
    DiskBounds const b = diskBounds(W, H, px, py, r);
    if (b.empty())
        return;
    int const y0 = std::max(b.y0, yLo);
    int const y1 = std::min(b.y1, yHi);
    for (int y = y0; y <= y1; ++y) {
        float const dy = static_cast<float>(y) - py;
        int64_t const row = static_cast<int64_t>(y) * W;
        for (int x = b.x0; x <= b.x1; ++x) {
            float const dx = static_cast<float>(x) - px;
            float const d2 = dx * dx + dy * dy;
            if (d2 < r2)
                fn(row + x, d2);
        }
    }
}

// Whether pixel (x, y) lies in the disk of radius r around (px, py), and its d2: the test
// forEachDiskPixel makes (a pixel closer than r is always inside its bounds).
inline bool diskHolds(float px, float py, float r2, int x, int y, float& d2)
{
    float const dy = static_cast<float>(y) - py;
    float const dx = static_cast<float>(x) - px;
    d2 = dx * dx + dy * dy;
    return d2 < r2;
}

// The pencil's fall-off at squared distance d2 from a point of a stroke of radius r.
inline float strokeWeight(float d2, float r, float tone)
{
    float const t = std::sqrt(d2) / r;
    return (1.0f - 3.0f * t * t + 2.0f * t * t * t) * tone;
}

// The darkness a stroke started on a pixel of target tSeed aims at on a pixel of target t.
inline float blendTarget(float t, float tSeed)
{
    return 0.25f * t + 0.25f + 0.5f * tSeed;
}

// One blend of the canvas value c.
inline float blended(float c, float target, float weight)
{
    return c + (target - c) * weight;
}

// Point k of a stroke of K points moved by a shading copy's offsets: (1 - t) of the start
// offset and t of the end offset, t = k / (K - 1).
inline float copyPoint(float p, int k, float span, float startOffset, float endOffset)
{
    float const t = static_cast<float>(k) / span;
    return p + (1.0f - t) * startOffset + t * endOffset;
}

} // namespace Pelqa::Draw
