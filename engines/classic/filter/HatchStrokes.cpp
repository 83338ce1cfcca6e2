#include "engines/classic/filter/HatchStrokes.h"

#include "engines/classic/filter/ClassicColour.h"
#include "engines/common/Parallel.h"
#include "engines/common/ProgressData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace Pelqa {

namespace {

// The deficit plane is read by every tracer while strokes of other workers change it: all its
// accesses are relaxed atomics (plain moves on this processor). A tracer reading a value
// before or after a concurrent stamp only shifts where a stroke ends, never its validity.
inline float loadShared(float const* p)
{
    return std::atomic_ref<float const>(*p).load(std::memory_order_relaxed);
}

inline void storeShared(float* p, float v)
{
    std::atomic_ref<float>(*p).store(v, std::memory_order_relaxed);
}

// trunc(v) for a window bound, limited first so that the conversion stays defined.
inline int windowBound(float v, int limit)
{
    float const c = std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f);
    return static_cast<int>(c);
}

// Far more stamps than a segment across any frame the channel can carry needs; only a
// length that is not a real segment's reaches it.
constexpr float kMaxStamps = 1.0e6f;

template <typename Holder>
void paintStroke(int width, int height, float* canvas, float const* tone, float* deficit,
                 float* cu, float* cv, float halfWidth, float darkness, float x1, float y1,
                 float x2, float y2, float len, float uValue, float vValue, Holder& holder)
{
    if (width <= 0 || height <= 0 || !(len > 0.0f) || !(halfWidth > 0.0f) ||
        !(darkness > 0.0f) || !std::isfinite(x1 + y1 + x2 + y2))
        return;
    float const step = 1.0f / len;
    float const end = 1.0f + step * 0.5f;
    int const stamps = static_cast<int>(std::min(end / step + 1.0f, kMaxStamps));
    float const ex = x2 - x1, ey = y2 - y1;
    bool const tapered = len >= 10.0f;
    // Distance of pixel (xx, yy) to the line: |alpha xx - beta(yy)|.
    float const invLen = 1.0f / len;
    float const alpha = ey * invLen;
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
        if (r0 > r1 || c0 > c1)
            continue;
        holder.cover(c0, r0, c1, r1);
        float const invW = 1.0f / w;
        for (int yy = r0; yy <= r1; ++yy) {
            float const beta = (x1 * ey + (static_cast<float>(yy) - y1) * ex) * invLen;
            std::size_t const row = static_cast<std::size_t>(yy) * width;
            for (int xx = c0; xx <= c1; ++xx) {
                float const D = std::fabs(alpha * static_cast<float>(xx) - beta);
                if (!(D < w))
                    continue;
                float const u = D * invW;
                float const kk = (2.0f * u - 3.0f) * u * u + 1.0f;
                std::size_t const i = row + xx;
                float const c = canvas[i] - kk * darkness;
                canvas[i] = c;
                if (cu) {
                    cu[i] += (uValue - cu[i]) * kk;
                    cv[i] += (vValue - cv[i]) * kk;
                }
                if (deficit)
                    storeShared(deficit + i, c - tone[i]);
            }
        }
    }
    holder.release();
}

// The end of a stroke traced from the start (x, y) along d for at most half its length: it
// stops before leaving the plane or entering a pixel already darker than its target.
struct Point {
    float x, y;
};

Point traceEnd(Classic::HatchFrame const& fr, float x, float y, float ddx, float ddy, float half)
{
    float px = x + ddx, py = y + ddy;
    if (!(half >= 0.5f))
        return {px, py};
    float const right = static_cast<float>(fr.workWidth - 1);
    float const bottom = static_cast<float>(fr.workHeight - 1);
    // Half a pixel a step: a path inside the plane ends within this many steps even when the
    // length is not a finite number.
    int const maxSteps = 2 * (fr.workWidth + fr.workHeight) + 4;
    float s = 0.5f;
    for (int steps = 0; steps < maxSteps; ++steps) {
        if (!(px >= 0.0f && px < right && py >= 0.0f && py < bottom))
            break;
        if (sampleBilinearWith(px, py, fr.workWidth, fr.deficit, loadShared) < 0.0f)
            break;
        px += ddx;
        py += ddy;
        s += 0.5f;
        if (!(s <= half))
            break;
    }
    return {px, py};
}

} // namespace

void PaintHatchStroke(int width, int height, float* canvas, float const* tone, float* deficit,
                      float* cu, float* cv, float halfWidth, float darkness, float x1, float y1,
                      float x2, float y2, float length, float uValue, float vValue)
{
    Classic::HatchTiles::Holder none(nullptr);
    paintStroke(width, height, canvas, tone, deficit, cu, cv, halfWidth, darkness, x1, y1, x2,
                y2, length, uValue, vValue, none);
}

namespace Classic {

void hatchDirections(int w, int h, float const* gx, float const* gy, float const* magnitude,
                     float edgesAccuracy, float theta, int32_t const* starts, int32_t count,
                     float* dx, float* dy)
{
    if (count <= 0 || w <= 0 || h <= 0)
        return;
    float const hx = 0.5f * std::cos(theta), hy = 0.5f * std::sin(theta);
    // About 64 products per stroke: chunks of a few hundred strokes.
    forEachRange(static_cast<std::size_t>(count), 256, [&](uint32_t from, uint32_t to) {
        for (uint32_t k = from; k < to; ++k) {
            int32_t const i = starts[k];
            if (!(magnitude[i] * 0.5f > edgesAccuracy)) {
                dx[k] = hx;
                dy[k] = hy;
                continue;
            }
            int const x = i % w, y = i / w;
            float sxy = 0.0f, sxx = 0.0f, syy = 0.0f;
            for (int yy = std::max(0, y - 3); yy <= std::min(h - 1, y + 4); ++yy) {
                std::size_t const row = static_cast<std::size_t>(yy) * w;
                for (int xx = std::max(0, x - 3); xx <= std::min(w - 1, x + 4); ++xx) {
                    float const a = gx[row + xx], b = gy[row + xx];
                    sxy += a * b;
                    sxx += a * a;
                    syy += b * b;
                }
            }
            // Across the dominant gradient orientation, i.e. along the edge.
            float const t = std::atan2(2.0f * sxy, sxx - syy);
            dx[k] = 0.5f * std::sin(t / 2.0f);
            dy[k] = -0.5f * std::cos(t / 2.0f);
        }
    });
}

int32_t hatchPassLimit(float lightness, float darkness)
{
    if (!(darkness > 0.0f) || !std::isfinite(lightness))
        return 0;
    float const reach = 255.0f - std::max(lightness, -255.0f);
    if (reach <= 0.0f)
        return 1;
    float const passes = std::ceil(reach / std::max(darkness, 0.05f)) + 2.0f;
    return static_cast<int32_t>(std::min(passes, 1.0e6f));
}

bool hatchCanPaint(HatchFrame const& fr)
{
    return fr.workWidth > 0 && fr.workHeight > 0 && fr.halfWidth > 0.0f &&
           std::isfinite(fr.halfWidth) && fr.darkness > 0.0f && std::isfinite(fr.darkness) &&
           std::isfinite(fr.lightness) && hatchPassLimit(fr.lightness, fr.darkness) > 0;
}

float hatchProfileArea(int64_t n)
{
    n = std::clamp<int64_t>(n, 0, 1 << 20);
    int64_t const pairs = ((n + 2) * (n + 1)) / 2;
    return static_cast<float>(pairs) / static_cast<float>((n + 1) * (n + 1));
}

void drawHatchStrokes(HatchFrame const& fr, int32_t a, int32_t b)
{
    if (a >= b || !hatchCanPaint(fr))
        return;
    int32_t const W = fr.workWidth, H = fr.workHeight;
    int32_t const passLimit = hatchPassLimit(fr.lightness, fr.darkness);
    HatchTiles::Holder work(fr.workTiles);
    HatchTiles::Holder full(fr.fullTiles);
    int32_t end = b;
    for (int32_t pass = 0; pass < passLimit; ++pass) {
        float maxDeficit = -1000.0f;
        int32_t cursor = a;
        for (int32_t k = a; k < end; ++k) {
            int32_t const i = fr.starts[k];
            float const t = loadShared(fr.deficit + i);
            // Dropped for good once its start is dark enough (a value that is not a number
            // can never become dark enough, so it drops at once).
            if (!(t >= fr.lightness))
                continue;
            int const x = i % W, y = i / W;
            float const ddx = fr.dx[k], ddy = fr.dy[k];
            fr.starts[cursor] = i;
            fr.dx[cursor] = ddx;
            fr.dy[cursor] = ddy;
            // The survivor's place in the array, not its stroke number, sets the length.
            float const L = fr.maxStrokeLength * (0.5f + static_cast<float>(cursor % 100) * 0.01f);
            float const sx = static_cast<float>(x), sy = static_cast<float>(y);
            Point fwd{sx, sy}, bwd{sx, sy};
            if (x < W - 1 && y < H - 1) {
                fwd = traceEnd(fr, sx, sy, ddx, ddy, L / 2.0f);
                bwd = traceEnd(fr, sx, sy, -ddx, -ddy, L / 2.0f);
            }
            maxDeficit = std::max(maxDeficit, t);
            float const len = std::hypot(fwd.x - bwd.x, fwd.y - bwd.y);
            if (len > 0.0f) {
                ++cursor;
                float const u = fr.u ? fr.u[i] : 0.0f;
                float const v = fr.v ? fr.v[i] : 0.0f;
                if (fr.oneCanvas) {
                    paintStroke(W, H, fr.workCanvas, fr.tone, fr.deficit, fr.cu, fr.cv,
                                fr.halfWidth, fr.darkness, fwd.x, fwd.y, bwd.x, bwd.y, len, u, v,
                                work);
                } else {
                    paintStroke(W, H, fr.workCanvas, fr.tone, fr.deficit, nullptr, nullptr,
                                fr.halfWidth, fr.darkness, fwd.x, fwd.y, bwd.x, bwd.y, len, 0.0f,
                                0.0f, work);
                    // The same stroke at frame size, shifted down by the survivor's place
                    // modulo the vertical sampling step.
                    float const f = fr.f;
                    int const jx = std::min(static_cast<int>(sx * f), fr.fullWidth - 1);
                    int const jy = std::min(static_cast<int>(sy * f), fr.fullHeight - 1);
                    std::size_t const j = static_cast<std::size_t>(jy) * fr.fullWidth + jx;
                    float const shift = fr.stepY > 0 ? static_cast<float>(cursor % fr.stepY) : 0.0f;
                    paintStroke(fr.fullWidth, fr.fullHeight, fr.fullCanvas, nullptr, nullptr,
                                fr.cu, fr.cv, fr.halfWidth * f, fr.fullDarkness, fwd.x * f,
                                fwd.y * f + shift, bwd.x * f, bwd.y * f + shift, len * f,
                                fr.u ? fr.u[j] : 0.0f, fr.v ? fr.v[j] : 0.0f, full);
                }
            }
            if (fr.progress) {
                if (fr.progress->cancel.load(std::memory_order_relaxed))
                    return;
                if (fr.drawn->fetch_add(1, std::memory_order_relaxed) < fr.strokeCount)
                    fr.progress->notify();
            }
        }
        if (fr.progress && fr.progress->cancel.load(std::memory_order_relaxed))
            return;
        if (maxDeficit <= fr.lightness || cursor == a)
            return;
        end = cursor;
    }
}

} // namespace Classic

} // namespace Pelqa
