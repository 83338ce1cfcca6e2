#include "engines/common/PostProcess.h"

#include "engines/common/BoxMeanRows.h"
#include "engines/common/NoiseTable.h"
#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <emmintrin.h>

namespace Pelqa {

namespace {

using Clock = std::chrono::steady_clock;

template <typename Byte>
inline Byte* rowOf(Byte* frame, int stride, int y)
{
    return frame + static_cast<std::ptrdiff_t>(y) * stride;
}

// The per-pixel combine: dodge the source by its blur, darken the drawing by the mean of the
// three channels, then cut and stretch the contrast.
struct Shading {
    float amplitude;
    float lowCut;
    float highCut;
    // 255 - contrast * 255, or 1 when nothing is left between the cuts (the quotient is then
    // never selected, see stretch()).
    float span;

    explicit Shading(PostProcessSettings const& s)
        : amplitude(s.noise)
        , lowCut(s.contrast * 255.0f / 2.0f)
        , highCut(255.0f - s.contrast * 255.0f / 2.0f)
        , span(255.0f - s.contrast * 255.0f > 0.0f ? 255.0f - s.contrast * 255.0f : 1.0f)
    {
    }

    // The quotients below are computed whether or not they are selected, so that the loop has
    // no branches; their divisors are therefore kept away from zero without changing any
    // selected value.
    static float dodge(float blurred, float source)
    {
        // blurred > source >= 0 with whole-number sources: blurred is at least 1 unless the
        // source is 0, where the quotient is 0 whatever the divisor.
        float const q = 255.0f * source / std::max(blurred, 1.0f);
        return blurred > source ? q : 255.0f;
    }

    unsigned char stretch(float v) const
    {
        float const t = std::clamp((v - lowCut) * 255.0f / span, 0.0f, 255.0f);
        int const out = v <= lowCut ? 0 : v >= highCut ? 255 : static_cast<int>(t);
        return static_cast<unsigned char>(out);
    }

    // One row: blurred holds the row's blurred R, then G, then B values (w each); grain is
    // null or the row's 3 values per pixel.
    void row(int w, unsigned char const* src, float const* blurred, float const* grain,
             unsigned char* dst) const
    {
        std::size_t const n = static_cast<std::size_t>(w);
        if (grain)
            row<true>(w, src, blurred, blurred + n, blurred + 2 * n, grain, dst);
        else
            row<false>(w, src, blurred, blurred + n, blurred + 2 * n, nullptr, dst);
    }

    // One row: src and dst A, R, G, B pixels; blurred R, G, B planes; grain 3 values per pixel
    // (read only when Grain). Four pixels at a time on SSE2 vectors (every x86-64 processor has
    // them), each step the same single-precision operation as the one-pixel loop that ends the
    // row, so both give the same bytes.
    template <bool Grain>
    void row(int w, unsigned char const* __restrict src, float const* __restrict br,
             float const* __restrict bg, float const* __restrict bb,
             float const* __restrict grain, unsigned char* __restrict dst) const
    {
        int x = 0;
        __m128 const zero = _mm_setzero_ps();
        __m128 const one = _mm_set1_ps(1.0f);
        __m128 const three = _mm_set1_ps(3.0f);
        __m128 const full = _mm_set1_ps(255.0f);
        __m128 const amp = _mm_set1_ps(amplitude);
        __m128 const low = _mm_set1_ps(lowCut);
        __m128 const high = _mm_set1_ps(highCut);
        __m128 const spanV = _mm_set1_ps(span);
        __m128i const byteMask = _mm_set1_epi32(0xFF);
        auto clamp255 = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), full); };
        auto select = [](__m128 mask, __m128 yes, __m128 no) {
            return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
        };
        // Byte k of every A, R, G, B pixel as a float.
        auto channel = [&](__m128i px, int k) {
            return _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(px, _mm_cvtsi32_si128(8 * k)), byteMask));
        };
        auto vdodge = [&](__m128 blurred, __m128 source) {
            __m128 const q = _mm_div_ps(_mm_mul_ps(full, source), _mm_max_ps(blurred, one));
            return select(_mm_cmpgt_ps(blurred, source), q, full);
        };
        auto vstretch = [&](__m128 v) {
            __m128 const t = clamp255(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(v, low), full), spanV));
            __m128i const cut = _mm_castps_si128(_mm_cmple_ps(v, low));
            __m128i const top = _mm_castps_si128(_mm_cmpge_ps(v, high));
            __m128i const mid = _mm_cvttps_epi32(t);
            __m128i const upper = _mm_or_si128(_mm_and_si128(top, byteMask), _mm_andnot_si128(top, mid));
            return _mm_andnot_si128(cut, upper);
        };
        for (; x + 4 <= w; x += 4) {
            __m128i const s = _mm_loadu_si128(reinterpret_cast<__m128i const*>(src + 4 * x));
            __m128i const d = _mm_loadu_si128(reinterpret_cast<__m128i const*>(dst + 4 * x));
            __m128 r = _mm_loadu_ps(br + x), g = _mm_loadu_ps(bg + x), b = _mm_loadu_ps(bb + x);
            if constexpr (Grain) {
                float const* n = grain + 3 * x;
                r = _mm_add_ps(r, _mm_mul_ps(_mm_setr_ps(n[0], n[3], n[6], n[9]), amp));
                g = _mm_add_ps(g, _mm_mul_ps(_mm_setr_ps(n[1], n[4], n[7], n[10]), amp));
                b = _mm_add_ps(b, _mm_mul_ps(_mm_setr_ps(n[2], n[5], n[8], n[11]), amp));
            }
            r = clamp255(r);
            g = clamp255(g);
            b = clamp255(b);
            __m128 const m = _mm_div_ps(
                _mm_add_ps(_mm_add_ps(vdodge(r, channel(s, 1)), vdodge(g, channel(s, 2))), vdodge(b, channel(s, 3))),
                three);
            __m128i out = _mm_and_si128(d, byteMask);
            for (int ch = 1; ch <= 3; ++ch) {
                __m128 const v = clamp255(_mm_div_ps(_mm_mul_ps(m, channel(d, ch)), full));
                out = _mm_or_si128(out, _mm_sll_epi32(vstretch(v), _mm_cvtsi32_si128(8 * ch)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), out);
        }
        for (; x < w; ++x) {
            float r = br[x], g = bg[x], b = bb[x];
            if constexpr (Grain) {
                r += grain[3 * x] * amplitude;
                g += grain[3 * x + 1] * amplitude;
                b += grain[3 * x + 2] * amplitude;
            }
            r = std::clamp(r, 0.0f, 255.0f);
            g = std::clamp(g, 0.0f, 255.0f);
            b = std::clamp(b, 0.0f, 255.0f);
            // Where the source is darker than its surroundings the shading darkens.
            float const m = (dodge(r, src[4 * x + 1]) + dodge(g, src[4 * x + 2]) +
                             dodge(b, src[4 * x + 3])) /
                            3.0f;
            for (int ch = 1; ch <= 3; ++ch) {
                float const v = std::clamp(m * dst[4 * x + ch] / 255.0f, 0.0f, 255.0f);
                dst[4 * x + ch] = stretch(v);
            }
        }
    }
};

// Byte value / 255 as the blur sees its input, and its square: one table instead of a division
// per read (the box means read every row twice).
struct UnitBytes {
    float v[256];
    float sq[256];
    UnitBytes()
    {
        for (int b = 0; b < 256; ++b) {
            v[b] = static_cast<float>(b) / 255.0f;
            sq[b] = v[b] * v[b];
        }
    }
};

UnitBytes const& unitBytes()
{
    static UnitBytes const table;
    return table;
}

// The self-guided filter of FastSmartBluringMono for the three channels at once, split into what
// the shading needs: each pass is one call of box means over every worker. The arithmetic is
// the block's, step for step, so the frame is the same whichever way the passes are used.
struct SourceBlur {
    int w, h, radius;
    float eps;
    unsigned char const* src;
    int srcStride;
    UnitBytes const& unit = unitBytes();

    SourceBlur(Detail::SizeT<int> const& size, unsigned char const* s, int stride, PostProcessSettings const& settings)
        : w(size.width), h(size.height),
          // Truncated toward zero; kept in int range first, since converting NaN or a huge float
          // is undefined. Negative radii smooth nothing.
          radius(settings.blurRadius > 0.0f ? static_cast<int>(std::min(settings.blurRadius, 1.0e9f)) : 0),
          eps(settings.epsRoot * settings.epsRoot), src(s), srcStride(stride)
    {
    }

    // Whether the blur changes anything; otherwise it passes the source through.
    bool smooth() const { return radius < w && radius < h && eps > 0.0f; }
    std::size_t at(int y, int x) const { return static_cast<std::size_t>(y) * w + x; }

    // First pass: means of I and I^2 per channel (I = source / 255); a = var / (var + eps),
    // b = mean - a mean, into the planes a of channel c at 2c, b at 2c + 1 (6 planes of w x h).
    void coefficients(float* planes) const
    {
        std::size_t const n = static_cast<std::size_t>(w) * h;
        Detail::boxMeans<6>(
            radius, w, h,
            [&](int y, float const** rows, float* scratch) {
                unsigned char const* s = rowOf(src, srcStride, y);
                for (int k = 0; k < 6; ++k)
                    rows[k] = scratch + k * static_cast<std::size_t>(w);
                for (int c = 0; c < 3; ++c) {
                    float* v = scratch + 2 * c * static_cast<std::size_t>(w);
                    float* sq = v + w;
                    for (int x = 0; x < w; ++x) {
                        unsigned char const b = s[4 * x + 1 + c];
                        v[x] = unit.v[b];
                        sq[x] = unit.sq[b];
                    }
                }
            },
            [&](int y, float const* const* means) {
                for (int c = 0; c < 3; ++c) {
                    float* a = planes + 2 * c * n + at(y, 0);
                    float* b = planes + (2 * c + 1) * n + at(y, 0);
                    float const* mean = means[2 * c];
                    float const* meanSq = means[2 * c + 1];
                    for (int x = 0; x < w; ++x) {
                        float const m = mean[x];
                        // The variance is clamped in the numerator too: rounding can make it
                        // slightly negative, and divided by a tiny regularisation that would
                        // blow a up.
                        float const v = std::max(meanSq[x] - m * m, 0.0f);
                        a[x] = v / (v + eps);
                        b[x] = m - a[x] * m;
                    }
                }
            });
    }

    // Second pass: means of a and b; blurred = 255 (mean a I + mean b), handed to rowDone(y,
    // blurred) as the row's R, then G, then B values (w each).
    template <typename RowDone>
    void blurred(float const* planes, RowDone&& rowDone) const
    {
        std::size_t const n = static_cast<std::size_t>(w) * h;
        Detail::boxMeans<6>(
            radius, w, h,
            [&](int y, float const** rows, float*) {
                for (int k = 0; k < 6; ++k)
                    rows[k] = planes + k * n + at(y, 0);
            },
            [&](int y, float const* const* means) {
                unsigned char const* s = rowOf(src, srcStride, y);
                thread_local std::vector<float> row;
                row.resize(3 * static_cast<std::size_t>(w));
                for (int c = 0; c < 3; ++c) {
                    float* out = row.data() + c * static_cast<std::size_t>(w);
                    float const* meanA = means[2 * c];
                    float const* meanB = means[2 * c + 1];
                    for (int x = 0; x < w; ++x)
                        out[x] = std::clamp(255.0f * (meanA[x] * unit.v[s[4 * x + 1 + c]] + meanB[x]), 0.0f, 255.0f);
                }
                rowDone(y, row.data());
            });
    }

    // Without smoothing, the source's own values in the same layout.
    template <typename RowDone>
    void unblurred(RowDone&& rowDone) const
    {
        forEachRowRange(h, [&](uint32_t from, uint32_t to) {
            std::vector<float> row(3 * static_cast<std::size_t>(w));
            for (int y = int(from); y < int(to); ++y) {
                unsigned char const* s = rowOf(src, srcStride, y);
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        row[c * static_cast<std::size_t>(w) + x] = s[4 * x + 1 + c];
                rowDone(y, row.data());
            }
        });
    }
};

// The grain of a frame of n pixels, or null without grain.
float const* grainFor(PostProcessSettings const& settings, std::size_t n)
{
    if (!(settings.noise > 0.0f))
        return nullptr;
    NoiseTable& table = NoiseTable::instance();
    table.grow(3 * n);
    return table.data();
}

// Books each step's time into a field of the timings, from the end of the step before.
class Laps {
public:
    void operator()(std::chrono::nanoseconds& into)
    {
        auto const now = Clock::now();
        into = now - mark_;
        mark_ = now;
    }

private:
    Clock::time_point mark_ = Clock::now();
};

} // namespace

void PostProcessFrame(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                      unsigned char* dst, int dstStride, PostProcessSettings const& settings,
                      PostProcessTimings* timings)
{
    PostProcessTimings t;
    int const w = size.width, h = size.height;
    if (w <= 0 || h <= 0) {
        if (timings)
            *timings = t;
        return;
    }
    std::size_t const n = static_cast<std::size_t>(w) * h;
    Laps lap;

    SourceBlur const blur(size, src, srcStride, settings);
    float const* const noise = grainFor(settings, n);
    Shading const shading(settings);
    // Each blurred row is shaded as soon as it comes out of the second pass.
    auto shade = [&](int y, float const* blurred) {
        shading.row(w, rowOf(src, srcStride, y), blurred, noise ? noise + 3 * blur.at(y, 0) : nullptr,
                    rowOf(dst, dstStride, y));
    };
    if (!blur.smooth()) {
        lap(t.alloc);
        blur.unblurred(shade);
        lap(t.combine);
        if (timings)
            *timings = t;
        return;
    }
    // a and b of the three channels; every row is written by the first pass before the second
    // reads it.
    PlaneBuffer<float> planes(6 * n, PlaneBuffer<float>::Fill::Uninitialised);
    lap(t.alloc);
    blur.coefficients(planes.data());
    lap(t.blur);
    blur.blurred(planes.data(), shade);
    lap(t.combine);
    if (timings)
        *timings = t;
}

void PostProcessSource::prepare(Detail::SizeT<int> const& size, unsigned char const* src,
                                int srcStride, PostProcessSettings const& settings,
                                PostProcessTimings* timings)
{
    PostProcessTimings t;
    w_ = std::max(size.width, 0);
    h_ = std::max(size.height, 0);
    blurred_ = {};
    if (w_ == 0 || h_ == 0) {
        if (timings)
            *timings = t;
        return;
    }
    std::size_t const n = static_cast<std::size_t>(w_) * h_;
    Laps lap;
    SourceBlur const blur(size, src, srcStride, settings);
    // The blurred rows are kept, each as its R, G and B values, until the drawing is ready.
    blurred_ = PlaneBuffer<float>(3 * n, PlaneBuffer<float>::Fill::Uninitialised);
    auto keep = [&](int y, float const* row) {
        std::copy(row, row + 3 * static_cast<std::size_t>(w_), blurred_.data() + 3 * blur.at(y, 0));
    };
    if (!blur.smooth()) {
        lap(t.alloc);
        blur.unblurred(keep);
        lap(t.blur);
    } else {
        PlaneBuffer<float> planes(6 * n, PlaneBuffer<float>::Fill::Uninitialised);
        lap(t.alloc);
        blur.coefficients(planes.data());
        blur.blurred(planes.data(), keep);
        lap(t.blur);
    }
    if (timings)
        *timings = t;
}

void PostProcessSource::apply(Detail::SizeT<int> const& size, unsigned char const* src,
                              int srcStride, unsigned char* dst, int dstStride,
                              PostProcessSettings const& settings, PostProcessTimings* timings)
{
    int const w = w_, h = h_;
    if (w == 0 || h == 0 || size.width != w || size.height != h || blurred_.size() == 0)
        return;
    auto const start = Clock::now();
    std::size_t const n = static_cast<std::size_t>(w) * h;
    float const* const noise = grainFor(settings, n);
    Shading const shading(settings);
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        for (int y = int(from); y < int(to); ++y) {
            std::size_t const off = static_cast<std::size_t>(y) * w;
            shading.row(w, rowOf(src, srcStride, y), blurred_.data() + 3 * off,
                        noise ? noise + 3 * off : nullptr, rowOf(dst, dstStride, y));
        }
    });
    // The planes go back to the cache for the next frame.
    blurred_ = {};
    if (timings)
        timings->combine = Clock::now() - start;
}

} // namespace Pelqa
