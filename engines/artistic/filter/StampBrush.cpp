#include "engines/artistic/filter/StampBrush.h"

#include <emmintrin.h>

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

double lumaOf(float const* colour)
{
    return 0.114 * colour[0] + 0.587 * colour[1] + 0.299 * colour[2];
}

float radiusOf(double luma, float width)
{
    return static_cast<float>((2.0 - luma) * width);
}

// The dab's box along one axis: max(0, int(c - r)) .. min(n - 1, int(c + r + 1)).
int boxFirst(float c, float r, int n)
{
    return std::max(0, truncClamped(c - r, -1, n));
}
int boxLast(float c, float r, int n)
{
    return std::min(n - 1, truncClamped(c + r + 1.0f, -1, n));
}

// Blends m pixels of one row: c = colour * k + c * (1 - k), k = falloff[j]. Four pixels (three
// vectors of B, G, R) at a time; every lane computes what the scalar form computes.
void blendRow(float* c, float const* falloff, int m, float b, float g, float r)
{
    __m128 const colourA = _mm_setr_ps(b, g, r, b);
    __m128 const colourB = _mm_setr_ps(g, r, b, g);
    __m128 const colourC = _mm_setr_ps(r, b, g, r);
    __m128 const one = _mm_set1_ps(1.0f);
    int j = 0;
    for (; j + 4 <= m; j += 4, c += 12) {
        __m128 const k = _mm_loadu_ps(falloff + j);
        __m128 const kA = _mm_shuffle_ps(k, k, _MM_SHUFFLE(1, 0, 0, 0));
        __m128 const kB = _mm_shuffle_ps(k, k, _MM_SHUFFLE(2, 2, 1, 1));
        __m128 const kC = _mm_shuffle_ps(k, k, _MM_SHUFFLE(3, 3, 3, 2));
        _mm_storeu_ps(c, _mm_add_ps(_mm_mul_ps(colourA, kA), _mm_mul_ps(_mm_loadu_ps(c), _mm_sub_ps(one, kA))));
        _mm_storeu_ps(c + 4, _mm_add_ps(_mm_mul_ps(colourB, kB), _mm_mul_ps(_mm_loadu_ps(c + 4), _mm_sub_ps(one, kB))));
        _mm_storeu_ps(c + 8, _mm_add_ps(_mm_mul_ps(colourC, kC), _mm_mul_ps(_mm_loadu_ps(c + 8), _mm_sub_ps(one, kC))));
    }
    for (; j < m; ++j, c += 3) {
        float const k = falloff[j];
        float const keep = 1.0f - k;
        c[0] = b * k + c[0] * keep;
        c[1] = g * k + c[1] * keep;
        c[2] = r * k + c[2] * keep;
    }
}

} // namespace

void StampBrush(int w, int h, float const* colour, float* canvas, float x, float y, float alpha,
                float width)
{
    if (w <= 0 || h <= 0)
        return;
    double const luma = lumaOf(colour);
    float const r = radiusOf(luma, width);
    if (!(r > 0.0f))
        return;
    int const y0 = boxFirst(y, r, h);
    int const y1 = boxLast(y, r, h);
    int const x0 = boxFirst(x, r, w);
    int const x1 = boxLast(x, r, w);
    if (y0 > y1 || x0 > x1)
        return;

    float const strength = static_cast<float>((1.0 - luma) * alpha);
    float const r2 = r * r;
    // The falloff of a run of pixels is computed four at a time into a small buffer, then
    // blended. SSE's square root and division round exactly as the scalar ones do.
    constexpr int kSpan = 64;
    alignas(16) float falloff[kSpan];
    __m128 const vx = _mm_set1_ps(x);
    __m128 const vr = _mm_set1_ps(r);
    __m128 const one = _mm_set1_ps(1.0f);
    __m128 const vStrength = _mm_set1_ps(strength);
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
        __m128 const vdy2 = _mm_set1_ps(dy2);
        for (int xs = cx0; xs <= cx1; xs += kSpan) {
            int const m = std::min(kSpan, cx1 - xs + 1);
            // Rounded up to four columns: the extra values are never used.
            for (int j = 0; j < m; j += 4) {
                __m128 const px =
                    _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(xs + j), _mm_setr_epi32(0, 1, 2, 3)));
                __m128 const dx = _mm_sub_ps(px, vx);
                __m128 const d2 = _mm_add_ps(_mm_mul_ps(dx, dx), vdy2);
                // 1 - 2.5 t^1.5 + 1.5 t^2.5: full at the centre, 0 with zero slope at the rim.
                __m128 const t = _mm_div_ps(_mm_sqrt_ps(d2), vr);
                __m128 const t15 = _mm_mul_ps(t, _mm_sqrt_ps(t));
                __m128 const curve = _mm_add_ps(_mm_sub_ps(one, _mm_mul_ps(_mm_set1_ps(2.5f), t15)),
                                                _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.5f), t15), t));
                _mm_store_ps(falloff + j, _mm_mul_ps(vStrength, curve));
            }
            blendRow(row + 3 * xs, falloff, m, colour[0], colour[1], colour[2]);
        }
    }
}

namespace Artistic {

DabBox dabBox(int w, int h, float const* colour, float x, float y, float width)
{
    float const r = radiusOf(lumaOf(colour), width);
    if (w <= 0 || h <= 0 || !(r > 0.0f))
        return {0, -1, 0, -1};
    return {boxFirst(y, r, h), boxLast(y, r, h), boxFirst(x, r, w), boxLast(x, r, w)};
}

} // namespace Artistic

} // namespace Pelqa
