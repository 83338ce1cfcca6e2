#include "engines/artistic/filter/StampBrush.h"

#include <immintrin.h>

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

// truncClamped(std::floor(v), -1, n) and truncClamped(std::ceil(v), -1, n) for n below 2^24,
// without the library's floor and ceil: the baseline x86-64 instruction set has no rounding
// instruction, and the emulation costs more than the rest of a dab's row.
int floorClamped(float v, int n)
{
    if (!(v >= 0.0f)) // floor(v) > -1
        return -1;
    if (!(v < static_cast<float>(n))) // floor(v) < n
        return n;
    return static_cast<int>(v);
}
int ceilClamped(float v, int n)
{
    if (!(v > -1.0f)) // ceil(v) > -1
        return -1;
    if (!(v < static_cast<float>(n))) // ceil(v) >= v >= n
        return n;
    int const t = static_cast<int>(v);
    int const c = t + static_cast<int>(static_cast<float>(t) < v);
    return c < n ? c : n;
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

// 1 - 2.5 t^1.5 + 1.5 t^2.5 with t = distance / r, times the dab's strength: full at the
// centre, 0 with zero slope at the rim. dx2 holds the squared column distances, dy2 the squared
// row distances; n values are computed, rounded up to the vector width (the buffers hold them).
// Both forms round exactly as the scalar one: square root, division, no fused multiply-add.
void falloffSse(float const* dx, float const* dy2, float* out, int n, float r, float strength)
{
    __m128 const vr = _mm_set1_ps(r);
    __m128 const vStrength = _mm_set1_ps(strength);
    __m128 const one = _mm_set1_ps(1.0f);
    for (int i = 0; i < n; i += 4) {
        __m128 const d = _mm_loadu_ps(dx + i);
        __m128 const d2 = _mm_add_ps(_mm_mul_ps(d, d), _mm_loadu_ps(dy2 + i));
        __m128 const t = _mm_div_ps(_mm_sqrt_ps(d2), vr);
        __m128 const t15 = _mm_mul_ps(t, _mm_sqrt_ps(t));
        __m128 const curve = _mm_add_ps(_mm_sub_ps(one, _mm_mul_ps(_mm_set1_ps(2.5f), t15)),
                                        _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.5f), t15), t));
        _mm_storeu_ps(out + i, _mm_mul_ps(vStrength, curve));
    }
}

// Eight at a time where the processor has AVX (and only AVX: "fma" would let the compiler fuse
// the multiply-adds and change the result).
__attribute__((target("avx"))) void falloffAvx(float const* dx, float const* dy2, float* out, int n,
                                               float r, float strength)
{
    __m256 const vr = _mm256_set1_ps(r);
    __m256 const vStrength = _mm256_set1_ps(strength);
    __m256 const one = _mm256_set1_ps(1.0f);
    for (int i = 0; i < n; i += 8) {
        __m256 const d = _mm256_loadu_ps(dx + i);
        __m256 const d2 = _mm256_add_ps(_mm256_mul_ps(d, d), _mm256_loadu_ps(dy2 + i));
        __m256 const t = _mm256_div_ps(_mm256_sqrt_ps(d2), vr);
        __m256 const t15 = _mm256_mul_ps(t, _mm256_sqrt_ps(t));
        __m256 const curve =
            _mm256_add_ps(_mm256_sub_ps(one, _mm256_mul_ps(_mm256_set1_ps(2.5f), t15)),
                          _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(1.5f), t15), t));
        _mm256_storeu_ps(out + i, _mm256_mul_ps(vStrength, curve));
    }
}

bool const g_hasAvx = __builtin_cpu_supports("avx");

// A run of columns of one row inside the dab.
struct DabSpan {
    float* pixels; // first pixel of the run
    int count;
};

// Collects the runs of a dab, then computes the falloff of all their pixels in one flat loop
// and blends them. Done for many rows at once so that the square roots and quotients, which
// dominate the brush, keep the vector unit busy rather than waiting row by row.
class DabBatch {
public:
    DabBatch(float const* colour, float x, float r, float strength)
        : colour_(colour), x_(x), r_(r), strength_(strength)
    {
    }

    // Adds the columns first..first + count - 1 of a row; they are painted by this call or by
    // a later one.
    void add(float* row, int first, int count, float dy2)
    {
        while (count > 0) {
            if (spanCount_ == kSpans || used_ == kValues)
                flush();
            int const m = std::min(count, kValues - used_);
            spans_[spanCount_++] = {row + 3 * first, m};
            // Four at a time: up to three values past the run, overwritten by the next run or
            // by flush.
            __m128 const vx = _mm_set1_ps(x_);
            __m128 const vdy2 = _mm_set1_ps(dy2);
            for (int j = 0; j < m; j += 4) {
                __m128i const columns =
                    _mm_add_epi32(_mm_set1_epi32(first + j), _mm_setr_epi32(0, 1, 2, 3));
                _mm_storeu_ps(dx_ + used_ + j, _mm_sub_ps(_mm_cvtepi32_ps(columns), vx));
                _mm_storeu_ps(dy2_ + used_ + j, vdy2);
            }
            used_ += m;
            first += m;
            count -= m;
        }
    }

    // Paints every run added since the last call.
    void flush()
    {
        if (used_ == 0)
            return;
        // The lanes past the last value are computed and never used; keep them plain numbers.
        for (int j = used_; j < used_ + kPad; ++j) {
            dx_[j] = 0.0f;
            dy2_[j] = 0.0f;
        }
        if (g_hasAvx)
            falloffAvx(dx_, dy2_, falloff_, used_, r_, strength_);
        else
            falloffSse(dx_, dy2_, falloff_, used_, r_, strength_);
        float const* k = falloff_;
        for (int s = 0; s < spanCount_; ++s) {
            blendRow(spans_[s].pixels, k, spans_[s].count, colour_[0], colour_[1], colour_[2]);
            k += spans_[s].count;
        }
        spanCount_ = 0;
        used_ = 0;
    }

private:
    static constexpr int kSpans = 128;
    static constexpr int kValues = 2048;
    static constexpr int kPad = 8;

    float const* colour_;
    float x_;
    float r_;
    float strength_;
    DabSpan spans_[kSpans];
    int spanCount_ = 0;
    int used_ = 0;
    float dx_[kValues + kPad];
    float dy2_[kValues + kPad];
    float falloff_[kValues + kPad];
};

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
    DabBatch batch(colour, x, r, strength);
    for (int py = y0; py <= y1; ++py) {
        float const dy = static_cast<float>(py) - y;
        float const dy2 = dy * dy;
        if (!(dy2 < r2))
            continue;
        // The columns inside the disc on this row: a superset from the square root, trimmed
        // by the exact test (contiguous: the distance grows monotonically away from x).
        float const half = std::sqrt(r2 - dy2);
        int cx0 = std::max(x0, floorClamped(x - half, w));
        int cx1 = std::min(x1, ceilClamped(x + half, w));
        auto inside = [&](int px) {
            float const dx = static_cast<float>(px) - x;
            return dx * dx + dy2 < r2;
        };
        // The first test of each end without a branch: whether it fails is a coin toss that a
        // branch would mispredict half the time. A second step is rare.
        cx0 += static_cast<int>(!inside(cx0));
        cx1 -= static_cast<int>(!inside(cx1));
        while (cx0 <= cx1 && !inside(cx0))
            ++cx0;
        while (cx1 >= cx0 && !inside(cx1))
            --cx1;
        float* row = canvas + (static_cast<int64_t>(py) * w) * 3;
        if (cx0 <= cx1)
            batch.add(row, cx0, cx1 - cx0 + 1, dy2);
    }
    batch.flush();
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
