#include "engines/classic/filter/HatchStrokes.h"

#include "engines/classic/filter/ClassicColour.h"
#include "engines/classic/filter/HatchPaint.h"
#include "engines/common/Parallel.h"
#include "engines/common/ProgressData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace Pelqa {

namespace {

// The end of a stroke traced from the start (x, y) along d for at most half its length: it
// stops before leaving the plane or entering a pixel already darker than its target.
struct Point {
    float x, y;
};

// lowest: lowered to the smallest deficit read on the way (the end's own excluded).
Point traceEnd(Classic::HatchFrame const& fr, float x, float y, float ddx, float ddy, float half,
               float& lowest)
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
        float const here = SampleBilinear(px, py, fr.workWidth, fr.deficit);
        if (here < 0.0f)
            break;
        lowest = std::min(lowest, here);
        px += ddx;
        py += ddy;
        s += 0.5f;
        if (!(s <= half))
            break;
    }
    return {px, py};
}

} // namespace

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

float hatchPaintsPerStroke(int32_t strokes, int64_t workPixels)
{
    if (strokes <= 0)
        return 0.0f;
    return std::min(kPaintsPerStroke,
                    kPaintsPerWorkPixel * static_cast<float>(workPixels) / static_cast<float>(strokes));
}

HatchChunk::HatchChunk(HatchFrame const& fr, int32_t a_, int32_t b_)
    : a(a_), end(b_), budget(static_cast<double>(fr.paintsPerStroke) * (b_ - a_)),
      passesLeft(a_ < b_ && hatchCanPaint(fr) ? hatchPassLimit(fr.lightness, fr.darkness) : 0)
{
}

bool drawHatchSlice(HatchFrame const& fr, HatchChunk& chunk)
{
    if (chunk.passesLeft <= 0)
        return false;
    if (chunk.slice == 0) {
        --chunk.passesLeft;
        chunk.next = chunk.a;
        chunk.cursor = chunk.a;
        chunk.maxDeficit = -1000.0f;
    }
    int32_t const W = fr.workWidth, H = fr.workHeight;
    int32_t const a = chunk.a;
    int32_t const sliceEnd =
        static_cast<int32_t>(a + (int64_t(chunk.end) - a) * (chunk.slice + 1) / kHatchSlicesPerPass);
    float maxDeficit = chunk.maxDeficit;
    int32_t cursor = chunk.cursor;
    for (int32_t k = chunk.next; k < sliceEnd; ++k) {
        int32_t const i = fr.starts[k];
        float const t = fr.deficit[i];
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
        float lowest = t;
        if (x < W - 1 && y < H - 1) {
            fwd = traceEnd(fr, sx, sy, ddx, ddy, L / 2.0f, lowest);
            bwd = traceEnd(fr, sx, sy, -ddx, -ddy, L / 2.0f, lowest);
        }
        maxDeficit = std::max(maxDeficit, t);
        float const len = std::hypot(fwd.x - bwd.x, fwd.y - bwd.y);
        float times = 1.0f;
        if (len > 0.0f && static_cast<double>(chunk.paints) >= chunk.budget) {
            float const weight = fr.darkness * hatchPixelWeight(W, H, fr.halfWidth, fwd.x, fwd.y,
                                                                bwd.x, bwd.y, len, x, y);
            // A stroke that cannot darken its own start would come back every pass.
            if (!(weight > 0.0f))
                continue;
            times = std::max(1.0f, std::floor(std::min((lowest - fr.lightness) / weight, 1.0e6f)));
        }
        if (len > 0.0f) {
            ++cursor;
            ++chunk.paints;
            float const u = fr.u ? fr.u[i] : 0.0f;
            float const v = fr.v ? fr.v[i] : 0.0f;
            float const darkness = fr.darkness * times;
            if (fr.oneCanvas) {
                PaintHatchStroke(W, H, fr.workCanvas, fr.tone, fr.deficit, fr.cu, fr.cv, fr.halfWidth,
                                 darkness, fwd.x, fwd.y, bwd.x, bwd.y, len, u, v);
            } else {
                PaintHatchStroke(W, H, fr.workCanvas, fr.tone, fr.deficit, nullptr, nullptr, fr.halfWidth,
                                 darkness, fwd.x, fwd.y, bwd.x, bwd.y, len, 0.0f, 0.0f);
                // The same stroke at frame size, shifted down by the survivor's place
                // modulo the vertical sampling step.
                float const f = fr.f;
                int const jx = std::min(static_cast<int>(sx * f), fr.fullWidth - 1);
                int const jy = std::min(static_cast<int>(sy * f), fr.fullHeight - 1);
                std::size_t const j = static_cast<std::size_t>(jy) * fr.fullWidth + jx;
                float const shift = fr.stepY > 0 ? static_cast<float>(cursor % fr.stepY) : 0.0f;
                PaintHatchStroke(fr.fullWidth, fr.fullHeight, fr.fullCanvas, nullptr, nullptr, fr.cu,
                                 fr.cv, fr.halfWidth * f, fr.fullDarkness * times, fwd.x * f,
                                 fwd.y * f + shift, bwd.x * f, bwd.y * f + shift, len * f,
                                 fr.u ? fr.u[j] : 0.0f, fr.v ? fr.v[j] : 0.0f);
            }
        }
        if (fr.progress) {
            if (fr.progress->cancel.load(std::memory_order_relaxed)) {
                chunk.passesLeft = 0;
                return false;
            }
            if (fr.drawn->fetch_add(1, std::memory_order_relaxed) < fr.strokeCount)
                fr.progress->notify();
        }
    }
    chunk.next = sliceEnd;
    chunk.cursor = cursor;
    chunk.maxDeficit = maxDeficit;
    if (++chunk.slice < kHatchSlicesPerPass)
        return true;
    // The pass is over: the survivors go round again unless their starts are dark enough.
    chunk.slice = 0;
    if ((fr.progress && fr.progress->cancel.load(std::memory_order_relaxed)) || maxDeficit <= fr.lightness ||
        cursor == a)
        chunk.passesLeft = 0;
    chunk.end = cursor;
    return chunk.passesLeft > 0;
}

} // namespace Classic

} // namespace Pelqa
