#include "engines/artistic/filter/StampBrush.h"

#include "engines/artistic/filter/SharedPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pelqa {

namespace {

// int(v) limited to lo..hi, without converting values that do not fit an int.
int truncClamped(float v, int lo, int hi)
{
    if (!(v > static_cast<float>(lo)))
        return lo;
    if (!(v < static_cast<float>(hi)))
        return hi;
    return static_cast<int>(v);
}

} // namespace

void StampBrush(int w, int h, float const* colour, float* canvas, float x, float y, float alpha,
                float width)
{
    if (w <= 0 || h <= 0)
        return;
    double const luma = 0.114 * colour[0] + 0.587 * colour[1] + 0.299 * colour[2];
    float const r = static_cast<float>((2.0 - luma) * width);
    if (!(r > 0.0f))
        return;
    // The box of the dab: rows max(0, int(y - r)) .. min(h - 1, int(y + r + 1)), columns alike.
    int const y0 = std::max(0, truncClamped(y - r, -1, h));
    int const y1 = std::min(h - 1, truncClamped(y + r + 1.0f, -1, h));
    int const x0 = std::max(0, truncClamped(x - r, -1, w));
    int const x1 = std::min(w - 1, truncClamped(x + r + 1.0f, -1, w));
    if (y0 > y1 || x0 > x1)
        return;

    float const strength = static_cast<float>((1.0 - luma) * alpha);
    float const r2 = r * r;
    float const b = colour[0];
    float const g = colour[1];
    float const red = colour[2];
    // The falloff of a row is computed into a small buffer first: that loop has no shared
    // memory in it and is vectorised (sqrt and division are exact in either form, so the
    // result is the same); the blend into the shared canvas stays one pixel at a time.
    constexpr int kSpan = 64;
    float falloff[kSpan];
    for (int py = y0; py <= y1; ++py) {
        float const dy = static_cast<float>(py) - y;
        float const dy2 = dy * dy;
        if (!(dy2 < r2))
            continue;
        // The columns inside the disc on this row: a superset from the square root, trimmed
        // by the exact test (contiguous: the distance grows monotonically away from x).
        float const half = std::sqrt(r2 - dy2);
        int cx0 = std::max(x0, truncClamped(std::floor(x - half), -1, w));
        int cx1 = std::min(x1, truncClamped(std::ceil(x + half), -1, w));
        auto inside = [&](int px) {
            float const dx = static_cast<float>(px) - x;
            return dx * dx + dy2 < r2;
        };
        while (cx0 <= cx1 && !inside(cx0))
            ++cx0;
        while (cx1 >= cx0 && !inside(cx1))
            --cx1;
        float* row = canvas + (static_cast<int64_t>(py) * w) * 3;
        for (int xs = cx0; xs <= cx1; xs += kSpan) {
            int const m = std::min(kSpan, cx1 - xs + 1);
            for (int j = 0; j < m; ++j) {
                float const dx = static_cast<float>(xs + j) - x;
                float const d2 = dx * dx + dy2;
                // 1 - 2.5 t^1.5 + 1.5 t^2.5: full at the centre, 0 with zero slope at the rim.
                float const t = std::sqrt(d2) / r;
                float const t15 = t * std::sqrt(t);
                falloff[j] = strength * (1.0f - 2.5f * t15 + 1.5f * t15 * t);
            }
            for (int j = 0; j < m; ++j) {
                float const k = falloff[j];
                float const keep = 1.0f - k;
                float* c = row + 3 * (xs + j);
                Artistic::storeShared(c, b * k + Artistic::loadShared(c) * keep);
                Artistic::storeShared(c + 1, g * k + Artistic::loadShared(c + 1) * keep);
                Artistic::storeShared(c + 2, red * k + Artistic::loadShared(c + 2) * keep);
            }
        }
    }
}

} // namespace Pelqa
