#include "engines/common/PostProcess.h"

#include "engines/common/GuidedFilters.h"
#include "engines/common/NoiseTable.h"
#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <cstddef>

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

    // One row: src and dst A, R, G, B pixels; blurred R, G, B planes; grain 3 values per pixel
    // (read only when Grain). Written without branches on the data, over restrict pointers,
    // so that the compiler can run it on vectors.
    template <bool Grain>
    void row(int w, unsigned char const* __restrict src, float const* __restrict br,
             float const* __restrict bg, float const* __restrict bb,
             float const* __restrict grain, unsigned char* __restrict dst) const
    {
        for (int x = 0; x < w; ++x) {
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

} // namespace

void PostProcessSource::prepare(Detail::SizeT<int> const& size, unsigned char const* src,
                                int srcStride, PostProcessSettings const& settings,
                                PostProcessTimings* timings)
{
    PostProcessTimings t;
    w_ = std::max(size.width, 0);
    h_ = std::max(size.height, 0);
    planes_ = {};
    if (w_ == 0 || h_ == 0) {
        if (timings)
            *timings = t;
        return;
    }
    int const w = w_, h = h_;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    auto mark = Clock::now();
    auto lap = [&mark](std::chrono::nanoseconds& into) {
        auto const now = Clock::now();
        into = now - mark;
        mark = now;
    };

    // One plane per channel, which the blur turns from source into result in place, and the
    // two scratch planes the blur needs, shared by the channels. The channels are blurred one
    // after the other: each blur already spreads over every worker, and sharing the scratch
    // keeps the memory of a frame small. Every plane is fully written before it is read.
    planes_ = PlaneBuffer<float>(5 * n, PlaneBuffer<float>::Fill::Uninitialised);
    auto plane = [&](int k) { return planes_.data() + static_cast<std::size_t>(k) * n; };
    lap(t.alloc);

    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        for (int y = int(from); y < int(to); ++y) {
            unsigned char const* p = rowOf(src, srcStride, y);
            std::size_t const off = static_cast<std::size_t>(y) * w;
            float* const r = plane(0) + off;
            float* const g = plane(1) + off;
            float* const b = plane(2) + off;
            for (int x = 0; x < w; ++x, p += 4) {
                r[x] = p[1];
                g[x] = p[2];
                b[x] = p[3];
            }
        }
    });
    lap(t.load);

    // Truncated toward zero; kept in int range first, since converting NaN or a huge float
    // is undefined. Negative radii smooth nothing.
    int const radius = settings.blurRadius > 0.0f
                           ? static_cast<int>(std::min(settings.blurRadius, 1.0e9f))
                           : 0;
    for (int ch = 0; ch < 3; ++ch)
        FastSmartBluringMono(w, h, radius, settings.epsRoot, plane(ch), plane(ch), plane(3),
                             plane(4), nullptr);
    lap(t.blur);
    // The source values are read straight from the source frame when the shading is applied,
    // so the planes that the blur scaled in place need no reload.
    lap(t.reload);
    if (timings)
        *timings = t;
}

void PostProcessSource::apply(Detail::SizeT<int> const& size, unsigned char const* src,
                              int srcStride, unsigned char* dst, int dstStride,
                              PostProcessSettings const& settings, PostProcessTimings* timings)
{
    int const w = w_, h = h_;
    if (w == 0 || h == 0 || size.width != w || size.height != h || planes_.size() == 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    auto const start = Clock::now();
    auto plane = [&](int k) { return planes_.data() + static_cast<std::size_t>(k) * n; };
    bool const grain = settings.noise > 0.0f;
    float const* noise = nullptr;
    if (grain) {
        NoiseTable& table = NoiseTable::instance();
        table.grow(3 * n);
        noise = table.data();
    }
    Shading const shading(settings);
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        for (int y = int(from); y < int(to); ++y) {
            std::size_t const off = static_cast<std::size_t>(y) * w;
            unsigned char const* s = rowOf(src, srcStride, y);
            unsigned char* d = rowOf(dst, dstStride, y);
            if (grain)
                shading.row<true>(w, s, plane(0) + off, plane(1) + off, plane(2) + off,
                                  noise + 3 * off, d);
            else
                shading.row<false>(w, s, plane(0) + off, plane(1) + off, plane(2) + off,
                                   nullptr, d);
        }
    });
    // The planes go back to the cache for the next frame.
    planes_ = {};
    if (timings)
        timings->combine = Clock::now() - start;
}

void PostProcessFrame(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                      unsigned char* dst, int dstStride, PostProcessSettings const& settings,
                      PostProcessTimings* timings)
{
    PostProcessSource source;
    source.prepare(size, src, srcStride, settings, timings);
    source.apply(size, src, srcStride, dst, dstStride, settings, timings);
}

} // namespace Pelqa
