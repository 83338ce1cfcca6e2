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
class Shading {
public:
    explicit Shading(PostProcessSettings const& s)
        : amplitude_(s.noise)
        , lowCut_(s.contrast * 255.0f / 2.0f)
        , highCut_(255.0f - s.contrast * 255.0f / 2.0f)
        , span_(255.0f - s.contrast * 255.0f)
    {
    }

    // src, dst: one A, R, G, B pixel each; blurred: R, G, B on 0..255; grain: 3 values or null.
    void apply(unsigned char const* src, float const* blurred, float const* grain,
               unsigned char* dst) const
    {
        float q = 0.0f;
        for (int ch = 0; ch < 3; ++ch) {
            float b = blurred[ch];
            if (grain)
                b += grain[ch] * amplitude_;
            b = std::clamp(b, 0.0f, 255.0f);
            float const sv = src[1 + ch];
            // Where the source is darker than its surroundings the shading darkens.
            q += b > sv ? 255.0f * sv / b : 255.0f;
        }
        float const m = q / 3.0f;
        for (int ch = 0; ch < 3; ++ch) {
            float const v = std::clamp(m * dst[1 + ch] / 255.0f, 0.0f, 255.0f);
            dst[1 + ch] = static_cast<unsigned char>(stretch(v));
        }
    }

private:
    // Tested in this order, so that a contrast of 1 or more (no span left) never divides.
    int stretch(float v) const
    {
        if (v <= lowCut_)
            return 0;
        if (v >= highCut_)
            return 255;
        return std::clamp(static_cast<int>((v - lowCut_) * 255.0f / span_), 0, 255);
    }

    float amplitude_;
    float lowCut_;
    float highCut_;
    float span_;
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
    auto mark = Clock::now();
    auto lap = [&mark](std::chrono::nanoseconds& into) {
        auto const now = Clock::now();
        into = now - mark;
        mark = now;
    };

    // One plane per channel, which the blur turns from source into result in place, and three
    // scratch planes shared by the channel blurs. The channels are blurred one after the other:
    // each blur already spreads over every worker, and sharing the scratch halves the memory
    // a frame needs. Every plane is fully written before it is read.
    PlaneBuffer<float> planes(6 * n);
    auto plane = [&](int k) { return planes.data() + static_cast<std::size_t>(k) * n; };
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
                             plane(4), plane(5));
    lap(t.blur);
    // The source values are read straight from the source frame below, so the planes that the
    // blur scaled in place need no reload.
    lap(t.reload);

    bool const grain = settings.noise > 0.0f;
    float const* noise = nullptr;
    if (grain) {
        NoiseTable& table = NoiseTable::instance();
        table.grow(3 * n);
        noise = table.data();
    }
    Shading const shading(settings);
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        float const* blurred[3] = {plane(0), plane(1), plane(2)};
        for (int y = int(from); y < int(to); ++y) {
            unsigned char const* s = rowOf(src, srcStride, y);
            unsigned char* d = rowOf(dst, dstStride, y);
            std::size_t const first = static_cast<std::size_t>(y) * w;
            for (std::size_t i = first; i < first + w; ++i, s += 4, d += 4) {
                float const b[3] = {blurred[0][i], blurred[1][i], blurred[2][i]};
                shading.apply(s, b, grain ? noise + 3 * i : nullptr, d);
            }
        }
    });
    lap(t.combine);
    if (timings)
        *timings = t;
}

} // namespace Pelqa
