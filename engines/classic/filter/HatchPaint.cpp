#include "engines/classic/filter/HatchPaint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Pelqa {

namespace {

// trunc(v) for a window bound, limited first so that the conversion stays defined.
inline int windowBound(float v, int limit)
{
    float const c = std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f);
    return static_cast<int>(c);
}

// Far more stamps than a segment across any frame the channel can carry needs; only a
// length that is not a real segment's reaches it.
constexpr float kMaxStamps = 1.0e6f;

// What every stamp of one segment shares.
struct Segment {
    int width, height;
    float* canvas;
    float const* tone;
    float* deficit;
    float* cu;
    float* cv;
    float darkness;
    float uValue, vValue;
    float x1, y1, ex, ey;
    float invLen, alpha;
};

// `Lanes` neighbouring pixels of a row at a time, with the same float operations per pixel as
// one at a time: a lane outside the stamp's columns or not closer than w to the line keeps its
// values bit for bit.
inline float rowBeta(Segment const& sg, int yy)
{
    return (sg.x1 * sg.ey + (static_cast<float>(yy) - sg.y1) * sg.ex) * sg.invLen;
}

// Columns c0..c1 of row yy, one pixel at a time.
inline void stampRowPixels(Segment const& sg, int yy, int c0, int c1, float w, float invW)
{
    float const beta = rowBeta(sg, yy);
    std::size_t const row = static_cast<std::size_t>(yy) * sg.width;
    for (int xx = c0; xx <= c1; ++xx) {
        float const D = std::fabs(sg.alpha * static_cast<float>(xx) - beta);
        if (!(D < w))
            continue;
        float const u = D * invW;
        float const kk = (2.0f * u - 3.0f) * u * u + 1.0f;
        std::size_t const i = row + xx;
        float const c = sg.canvas[i] - kk * sg.darkness;
        sg.canvas[i] = c;
        if (sg.cu) {
            sg.cu[i] += (sg.uValue - sg.cu[i]) * kk;
            sg.cv[i] += (sg.vValue - sg.cv[i]) * kk;
        }
        if (sg.deficit)
            sg.deficit[i] = c - sg.tone[i];
    }
}

template <int Lanes>
struct LaneTypes {
    typedef float F __attribute__((vector_size(Lanes * sizeof(float))));
    typedef int I __attribute__((vector_size(Lanes * sizeof(float))));
};

template <int Lanes>
struct RowKernel {
    using F = typename LaneTypes<Lanes>::F;
    using I = typename LaneTypes<Lanes>::I;

    static F load(float const* p)
    {
        F v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(float* p, F v) { std::memcpy(p, &v, sizeof v); }

    // Columns c0..c1 of row yy in blocks of Lanes columns that start at multiples of Lanes:
    // the next stamp reads a block exactly where this one wrote it, so its loads take the
    // values straight from the stores. Lanes outside c0..c1 or not closer than w to the line
    // keep their values bit for bit; deficit = canvas - tone holds in them already. Columns
    // past the last whole block go one at a time.
    [[gnu::always_inline]] static inline void run(Segment const& sg, int yy, int c0, int c1, float w,
                                                  float invW)
    {
        int const lastBlock = sg.width / Lanes * Lanes; // columns from here on have no whole block
        int const vectorEnd = std::min(c1, lastBlock - 1);
        if (c0 <= vectorEnd) {
            float const beta = rowBeta(sg, yy);
            std::size_t const row = static_cast<std::size_t>(yy) * sg.width;
            I lane;
            for (int i = 0; i < Lanes; ++i)
                lane[i] = i;
            for (int x0 = c0 / Lanes * Lanes; x0 <= vectorEnd; x0 += Lanes) {
                std::size_t const at = row + static_cast<std::size_t>(x0);
                I const xi = lane + x0;
                // Whole numbers below 2^24: the conversion is exact, as one at a time.
                F const xf = __builtin_convertvector(xi, F);
                F const signedD = sg.alpha * xf - beta;
                F const D = (F)((I)signedD & 0x7fffffff);
                I const inside = (xi >= c0) & (xi <= c1) & (D < w);
                F const u = D * invW;
                F const kk = (2.0f * u - 3.0f) * u * u + 1.0f;
                F c = load(sg.canvas + at);
                c = inside ? c - kk * sg.darkness : c;
                store(sg.canvas + at, c);
                if (sg.cu) {
                    F cu = load(sg.cu + at);
                    F cv = load(sg.cv + at);
                    cu = inside ? cu + (sg.uValue - cu) * kk : cu;
                    cv = inside ? cv + (sg.vValue - cv) * kk : cv;
                    store(sg.cu + at, cu);
                    store(sg.cv + at, cv);
                }
                if (sg.deficit)
                    store(sg.deficit + at, c - load(sg.tone + at));
            }
        }
        if (c1 > vectorEnd)
            stampRowPixels(sg, yy, std::max(c0, vectorEnd + 1), c1, w, invW);
    }
};

// The stamps of a segment in order: fn(w, r0, r1, c0, c1) with each stamp's half width and
// its window clipped to the plane (not empty).
template <typename Fn>
[[gnu::always_inline]] inline void forEachStamp(int width, int height, float halfWidth, float x1,
                                                float y1, float ex, float ey, float len, Fn&& fn)
{
    float const step = 1.0f / len;
    float const end = 1.0f + step * 0.5f;
    int const stamps = static_cast<int>(std::min(end / step + 1.0f, kMaxStamps));
    bool const tapered = len >= 10.0f;
    for (int k = 0; k < stamps; ++k) {
        float const s = static_cast<float>(k) * step;
        if (!(s < end))
            break;
        float const px = x1 + s * ex, py = y1 + s * ey;
        float w = halfWidth;
        if (tapered) {
            // Thin at both ends, widest in the middle; the fourth root as two square roots.
            float const q = 0.5f - std::fabs(0.5f - s / end);
            w = (std::sqrt(std::sqrt(2.0f * q)) * 0.75f + 0.25f) * halfWidth / 0.85f;
        }
        int const r0 = std::max(0, windowBound(py - w, height));
        int const r1 = std::min(height - 1, windowBound(py + w, height) + 1);
        int const c0 = std::max(0, windowBound(px - w, width));
        int const c1 = std::min(width - 1, windowBound(px + w, width) + 1);
        if (r0 <= r1 && c0 <= c1)
            fn(w, r0, r1, c0, c1);
    }
}

inline bool paintable(int width, int height, float halfWidth, float darkness, float x1, float y1,
                      float x2, float y2, float len)
{
    return width > 0 && height > 0 && len > 0.0f && halfWidth > 0.0f && darkness > 0.0f &&
           std::isfinite(x1 + y1 + x2 + y2);
}

template <int Lanes>
[[gnu::always_inline]] inline void paintLanes(int width, int height, float* canvas, float const* tone,
                                              float* deficit, float* cu, float* cv, float halfWidth,
                                              float darkness, float x1, float y1, float x2, float y2,
                                              float len, float uValue, float vValue)
{
    if (!paintable(width, height, halfWidth, darkness, x1, y1, x2, y2, len))
        return;
    float const ex = x2 - x1, ey = y2 - y1;
    // Distance of pixel (xx, yy) to the line: |alpha xx - beta(yy)|.
    float const invLen = 1.0f / len;
    Segment const sg{width, height, canvas, tone, deficit, cu, cv, darkness, uValue, vValue,
                     x1, y1, ex, ey, invLen, ey * invLen};
    forEachStamp(width, height, halfWidth, x1, y1, ex, ey, len, [&](float w, int r0, int r1, int c0, int c1) {
        float const invW = 1.0f / w;
        for (int yy = r0; yy <= r1; ++yy)
            RowKernel<Lanes>::run(sg, yy, c0, c1, w, invW);
    });
}

} // namespace

void PaintHatchStroke(int width, int height, float* canvas, float const* tone, float* deficit,
                      float* cu, float* cv, float halfWidth, float darkness, float x1, float y1,
                      float x2, float y2, float length, float uValue, float vValue)
{
    // Four lanes: a stamp's window is a few pixels wide, and wider vectors mostly carry lanes
    // outside it.
    paintLanes<4>(width, height, canvas, tone, deficit, cu, cv, halfWidth, darkness, x1, y1, x2,
                  y2, length, uValue, vValue);
}

namespace Classic {

float hatchPixelWeight(int width, int height, float halfWidth, float x1, float y1, float x2,
                       float y2, float length, int x, int y)
{
    if (!paintable(width, height, halfWidth, 1.0f, x1, y1, x2, y2, length))
        return 0.0f;
    float const ex = x2 - x1, ey = y2 - y1;
    float const invLen = 1.0f / length;
    float const alpha = ey * invLen;
    float const beta = (x1 * ey + (static_cast<float>(y) - y1) * ex) * invLen;
    float const D = std::fabs(alpha * static_cast<float>(x) - beta);
    float sum = 0.0f;
    forEachStamp(width, height, halfWidth, x1, y1, ex, ey, length, [&](float w, int r0, int r1, int c0, int c1) {
        if (y < r0 || y > r1 || x < c0 || x > c1 || !(D < w))
            return;
        float const u = D * (1.0f / w);
        sum += (2.0f * u - 3.0f) * u * u + 1.0f;
    });
    return sum;
}

} // namespace Classic

} // namespace Pelqa
