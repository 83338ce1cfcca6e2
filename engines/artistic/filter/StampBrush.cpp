#include "engines/artistic/filter/StampBrush.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace Pelqa {

namespace {

double lumaOf(float const* colour)
{
    return 0.114 * colour[0] + 0.587 * colour[1] + 0.299 * colour[2];
}

float radiusOf(double luma, float width)
{
    return static_cast<float>((2.0 - luma) * width);
}

// A dab is painted over whole rows of its box: pixels outside the disc get the strength 0, and
// colour * 0 + c * (1 - 0) is c again, bit for bit. That costs a few lanes of wasted arithmetic
// at the corners and saves finding each row's ends, which for the small dabs of a drawing
// (a few pixels across) cost more than the blend itself. Columns are taken in chunks so that
// the strengths of one row fit a buffer on the stack.
constexpr int kChunk = 256;
constexpr int kPad = 8;

// Both forms round exactly as the plain per-pixel one: square root, division, no fused
// multiply-add (the vector code is compiled without "fma" so that the compiler cannot fuse).

// k[j] = strength * (1 - 2.5 t^1.5 + 1.5 t^2.5), t = distance / r, for the m columns whose
// distances from the centre are dx[j]; 0 outside the disc. Four at a time: dx and k hold m
// rounded up to four.
void falloffSse(float const* dx, float dy2, float* k, int m, float r, float r2, float strength)
{
    __m128 const vr = _mm_set1_ps(r);
    __m128 const vr2 = _mm_set1_ps(r2);
    __m128 const vdy2 = _mm_set1_ps(dy2);
    __m128 const vStrength = _mm_set1_ps(strength);
    __m128 const one = _mm_set1_ps(1.0f);
    for (int i = 0; i < m; i += 4) {
        __m128 const d = _mm_loadu_ps(dx + i);
        __m128 const d2 = _mm_add_ps(_mm_mul_ps(d, d), vdy2);
        __m128 const t = _mm_div_ps(_mm_sqrt_ps(d2), vr);
        __m128 const t15 = _mm_mul_ps(t, _mm_sqrt_ps(t));
        __m128 const curve = _mm_add_ps(_mm_sub_ps(one, _mm_mul_ps(_mm_set1_ps(2.5f), t15)),
                                        _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.5f), t15), t));
        __m128 const inside = _mm_cmplt_ps(d2, vr2);
        _mm_storeu_ps(k + i, _mm_and_ps(inside, _mm_mul_ps(vStrength, curve)));
    }
}

// c = colour * k + c * (1 - k) over m pixels of one row. Four pixels (three vectors of B, G, R)
// at a time; every lane computes what the scalar form computes.
void blendSse(float* c, float const* k, int m, float const* colour)
{
    float const b = colour[0];
    float const g = colour[1];
    float const r = colour[2];
    __m128 const colourA = _mm_setr_ps(b, g, r, b);
    __m128 const colourB = _mm_setr_ps(g, r, b, g);
    __m128 const colourC = _mm_setr_ps(r, b, g, r);
    __m128 const one = _mm_set1_ps(1.0f);
    int j = 0;
    for (; j + 4 <= m; j += 4, c += 12) {
        __m128 const v = _mm_loadu_ps(k + j);
        __m128 const kA = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 0, 0));
        __m128 const kB = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 1, 1));
        __m128 const kC = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 2));
        _mm_storeu_ps(c, _mm_add_ps(_mm_mul_ps(colourA, kA), _mm_mul_ps(_mm_loadu_ps(c), _mm_sub_ps(one, kA))));
        _mm_storeu_ps(c + 4, _mm_add_ps(_mm_mul_ps(colourB, kB), _mm_mul_ps(_mm_loadu_ps(c + 4), _mm_sub_ps(one, kB))));
        _mm_storeu_ps(c + 8, _mm_add_ps(_mm_mul_ps(colourC, kC), _mm_mul_ps(_mm_loadu_ps(c + 8), _mm_sub_ps(one, kC))));
    }
    for (; j < m; ++j, c += 3) {
        float const kj = k[j];
        float const keep = 1.0f - kj;
        c[0] = b * kj + c[0] * keep;
        c[1] = g * kj + c[1] * keep;
        c[2] = r * kj + c[2] * keep;
    }
}

void paintSse(float* canvas, int w, Artistic::Dab const& dab, float const* colour, float x, float y)
{
    alignas(16) float dx[kChunk + kPad];
    alignas(16) float k[kChunk + kPad];
    for (int c0 = dab.box.firstColumn; c0 <= dab.box.lastColumn; c0 += kChunk) {
        int const m = std::min(kChunk, dab.box.lastColumn - c0 + 1);
        for (int j = 0; j < m + kPad; ++j)
            dx[j] = static_cast<float>(c0 + j) - x;
        for (int py = dab.box.firstRow; py <= dab.box.lastRow; ++py) {
            float const dy = static_cast<float>(py) - y;
            float const dy2 = dy * dy;
            if (!(dy2 < dab.r2))
                continue;
            falloffSse(dx, dy2, k, m, dab.r, dab.r2, dab.strength);
            blendSse(canvas + (static_cast<int64_t>(py) * w + c0) * 3, k, m, colour);
        }
    }
}

// The same eight pixels at a time, where the processor has AVX2 (and only AVX2: "fma" would let
// the compiler fuse the multiply-adds and change the result). Falloff vectors stay in registers.
#pragma GCC push_options
#pragma GCC target("avx2")

// The falloff of eight pixels of one row: strength * (1 - 2.5 t^1.5 + 1.5 t^2.5) with
// t = distance / r, 0 outside the disc; d holds their column distances from the centre.
__m256 falloffVector(__m256 d, __m256 dy2, __m256 r, __m256 r2, __m256 strength)
{
    __m256 const one = _mm256_set1_ps(1.0f);
    __m256 const d2 = _mm256_add_ps(_mm256_mul_ps(d, d), dy2);
    __m256 const t = _mm256_div_ps(_mm256_sqrt_ps(d2), r);
    __m256 const t15 = _mm256_mul_ps(t, _mm256_sqrt_ps(t));
    __m256 const curve = _mm256_add_ps(_mm256_sub_ps(one, _mm256_mul_ps(_mm256_set1_ps(2.5f), t15)),
                                       _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(1.5f), t15), t));
    return _mm256_and_ps(_mm256_cmp_ps(d2, r2, _CMP_LT_OQ), _mm256_mul_ps(strength, curve));
}

// The dab's colour as three vectors: eight pixels of B, G, R are three vectors, so the colour
// repeats every three.
struct ColourVectors {
    __m256 a;
    __m256 b;
    __m256 c;
};

ColourVectors colourVectors(float const* colour)
{
    float const b = colour[0];
    float const g = colour[1];
    float const r = colour[2];
    return {_mm256_setr_ps(b, g, r, b, g, r, b, g), _mm256_setr_ps(r, b, g, r, b, g, r, b),
            _mm256_setr_ps(g, r, b, g, r, b, g, r)};
}

__m256 blendVector(__m256 colour, __m256 k, __m256 c)
{
    return _mm256_add_ps(_mm256_mul_ps(colour, k), _mm256_mul_ps(c, _mm256_sub_ps(_mm256_set1_ps(1.0f), k)));
}

// Blends the pixels of one row of a dab, eight at a time, with their falloff vector k: three
// vectors of B, G, R, each with its pixels' strengths spread over their three channels. The
// row's last pixels go through masked loads and stores, which leave the floats past the row
// alone (another worker's dab may own them); their masks are made once per dab.
class RowBlender {
public:
    RowBlender(float const* colour, int tailPixels)
        : colours_(colourVectors(colour)), tailFloats_(3 * tailPixels)
    {
        __m256i const lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        keepA_ = _mm256_cmpgt_epi32(_mm256_set1_epi32(tailFloats_), lanes);
        keepB_ = _mm256_cmpgt_epi32(_mm256_set1_epi32(tailFloats_ - 8), lanes);
        keepC_ = _mm256_cmpgt_epi32(_mm256_set1_epi32(tailFloats_ - 16), lanes);
    }

    bool hasTail() const { return tailFloats_ > 0; }

    void full(float* c, __m256 k) const
    {
        _mm256_storeu_ps(c, blendVector(colours_.a, spread(k, kSpreadA), _mm256_loadu_ps(c)));
        _mm256_storeu_ps(c + 8, blendVector(colours_.b, spread(k, kSpreadB), _mm256_loadu_ps(c + 8)));
        _mm256_storeu_ps(c + 16, blendVector(colours_.c, spread(k, kSpreadC), _mm256_loadu_ps(c + 16)));
    }

    void tail(float* c, __m256 k) const
    {
        _mm256_maskstore_ps(c, keepA_, blendVector(colours_.a, spread(k, kSpreadA), _mm256_maskload_ps(c, keepA_)));
        if (tailFloats_ > 8)
            _mm256_maskstore_ps(c + 8, keepB_,
                                blendVector(colours_.b, spread(k, kSpreadB), _mm256_maskload_ps(c + 8, keepB_)));
        if (tailFloats_ > 16)
            _mm256_maskstore_ps(c + 16, keepC_,
                                blendVector(colours_.c, spread(k, kSpreadC), _mm256_maskload_ps(c + 16, keepC_)));
    }

private:
    enum Spread { kSpreadA, kSpreadB, kSpreadC };
    static __m256 spread(__m256 k, Spread which)
    {
        switch (which) {
        case kSpreadA:
            return _mm256_permutevar8x32_ps(k, _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2));
        case kSpreadB:
            return _mm256_permutevar8x32_ps(k, _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5));
        case kSpreadC:
            break;
        }
        return _mm256_permutevar8x32_ps(k, _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7));
    }

    ColourVectors colours_;
    int tailFloats_;
    __m256i keepA_;
    __m256i keepB_;
    __m256i keepC_;
};

// float(column) - x for the eight columns from first on, exactly: columns stay far below 2^24.
__m256 columnDistances(int first, float x)
{
    return _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(static_cast<float>(first)),
                                       _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7)),
                         _mm256_set1_ps(x));
}

// Dabs at most 16 columns wide, nearly every dab of a drawing at work size and at HD: each row
// is one or two falloff vectors held in registers and a fixed set of blends, without loops.
void paintSmallAvx2(float* canvas, int w, Artistic::Dab const& dab, float const* colour, float x, float y)
{
    int const c0 = dab.box.firstColumn;
    int const m = dab.box.lastColumn - c0 + 1;
    int const fullGroups = m / 8;
    __m256 const dx0 = columnDistances(c0, x);
    __m256 const dx1 = columnDistances(c0 + 8, x);
    __m256 const r = _mm256_set1_ps(dab.r);
    __m256 const r2 = _mm256_set1_ps(dab.r2);
    __m256 const strength = _mm256_set1_ps(dab.strength);
    RowBlender const blender(colour, m % 8);
    for (int py = dab.box.firstRow; py <= dab.box.lastRow; ++py) {
        float const dy = static_cast<float>(py) - y;
        float const dy2 = dy * dy;
        if (!(dy2 < dab.r2))
            continue;
        __m256 const vdy2 = _mm256_set1_ps(dy2);
        float* c = canvas + (static_cast<int64_t>(py) * w + c0) * 3;
        __m256 const k0 = falloffVector(dx0, vdy2, r, r2, strength);
        if (m <= 8) {
            if (fullGroups == 1)
                blender.full(c, k0);
            else
                blender.tail(c, k0);
            continue;
        }
        __m256 const k1 = falloffVector(dx1, vdy2, r, r2, strength);
        blender.full(c, k0);
        if (fullGroups == 2)
            blender.full(c + 24, k1);
        else
            blender.tail(c + 24, k1);
    }
}

// Dabs up to 64 columns wide (large brushes, 4K frames): the same with the column distances of
// up to eight vectors worked out once per dab.
void paintNarrowAvx2(float* canvas, int w, Artistic::Dab const& dab, float const* colour, float x, float y)
{
    int const c0 = dab.box.firstColumn;
    int const m = dab.box.lastColumn - c0 + 1;
    int const groups = (m + 7) / 8;
    int const fullGroups = m / 8;
    __m256 dx[8];
    for (int g = 0; g < groups; ++g)
        dx[g] = columnDistances(c0 + 8 * g, x);
    __m256 const r = _mm256_set1_ps(dab.r);
    __m256 const r2 = _mm256_set1_ps(dab.r2);
    __m256 const strength = _mm256_set1_ps(dab.strength);
    RowBlender const blender(colour, m % 8);
    for (int py = dab.box.firstRow; py <= dab.box.lastRow; ++py) {
        float const dy = static_cast<float>(py) - y;
        float const dy2 = dy * dy;
        if (!(dy2 < dab.r2))
            continue;
        __m256 const vdy2 = _mm256_set1_ps(dy2);
        float* c = canvas + (static_cast<int64_t>(py) * w + c0) * 3;
        for (int g = 0; g < fullGroups; ++g, c += 24)
            blender.full(c, falloffVector(dx[g], vdy2, r, r2, strength));
        if (blender.hasTail())
            blender.tail(c, falloffVector(dx[fullGroups], vdy2, r, r2, strength));
    }
}

void paintAvx2(float* canvas, int w, Artistic::Dab const& dab, float const* colour, float x, float y)
{
    if (dab.box.lastColumn - dab.box.firstColumn < 16) {
        paintSmallAvx2(canvas, w, dab, colour, x, y);
        return;
    }
    // Wider dabs in strips of 64 columns: every pixel gets the same arithmetic whichever strip
    // it falls in.
    Artistic::Dab strip = dab;
    for (int c0 = dab.box.firstColumn; c0 <= dab.box.lastColumn; c0 += 64) {
        strip.box.firstColumn = c0;
        strip.box.lastColumn = std::min(dab.box.lastColumn, c0 + 63);
        paintNarrowAvx2(canvas, w, strip, colour, x, y);
    }
}

#pragma GCC pop_options

bool const g_hasAvx2 = __builtin_cpu_supports("avx2");
std::atomic<bool> g_baselineOnly{false};

} // namespace

namespace Artistic {

float dabRadius(float const* colour, float width)
{
    return radiusOf(lumaOf(colour), width);
}

DabPlanner::DabPlanner(int w, int h, float const* colour, float width)
    : w_(w), h_(h), luma_(lumaOf(colour)), r_(radiusOf(luma_, width))
{
}

void paintDab(int w, float const* colour, float* canvas, float x, float y, Dab const& dab)
{
    if (dab.box.lastRow < dab.box.firstRow || dab.box.lastColumn < dab.box.firstColumn)
        return;
    if (g_hasAvx2 && !g_baselineOnly.load(std::memory_order_relaxed))
        paintAvx2(canvas, w, dab, colour, x, y);
    else
        paintSse(canvas, w, dab, colour, x, y);
}

void paintDabPixel(float const* colour, float* pixel, int px, int py, float x, float y, Dab const& dab)
{
    if (py < dab.box.firstRow || py > dab.box.lastRow || px < dab.box.firstColumn || px > dab.box.lastColumn)
        return;
    // Lane by lane what falloffSse / falloffVector and the blends compute: the distances as
    // float(column) - x and float(row) - y, d^2 = dx dx + dy dy, no fused multiply-adds.
    float const dx = static_cast<float>(px) - x;
    float const dy = static_cast<float>(py) - y;
    float const dy2 = dy * dy;
    if (!(dy2 < dab.r2))
        return;
    float const d2 = dx * dx + dy2;
    if (!(d2 < dab.r2))
        return;
    float const t = std::sqrt(d2) / dab.r;
    float const t15 = t * std::sqrt(t);
    float const curve = (1.0f - 2.5f * t15) + (1.5f * t15) * t;
    float const k = dab.strength * curve;
    float const keep = 1.0f - k;
    pixel[0] = colour[0] * k + pixel[0] * keep;
    pixel[1] = colour[1] * k + pixel[1] * keep;
    pixel[2] = colour[2] * k + pixel[2] * keep;
}

void useBaselineBrushOnly(bool on)
{
    g_baselineOnly.store(on, std::memory_order_relaxed);
}

} // namespace Artistic

} // namespace Pelqa
