#include "engines/artistic/filter/StrokeStages.h"

#include "engines/common/Parallel.h"
#include "engines/artistic/filter/EdgeDirections.h"
#include "engines/artistic/filter/EdgeSeedRing.h"
#include "engines/artistic/filter/SeedMask.h"
#include "engines/common/SpinLock.h"
#include "engines/artistic/filter/StrokeTracing.h"
#include "engines/common/ColourMath.h"
#include "engines/common/ProgressData.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Pelqa::Artistic {

namespace {

// How much a straight stroke at (x, y) is wanted: the canvas's distance to the picture there,
// weighted down near the border (1 on it, growing to 11 at maxLength from it).
float seedScore(StrokeFrame const& f, int x, int y)
{
    int const w = f.work.width;
    int const h = f.work.height;
    int64_t const i = static_cast<int64_t>(y) * w + x;
    // The canvas is being painted by other workers: read the pixel under its tile lock.
    float canvas[3];
    f.workTiles->readPixel(x, y, canvas);
    float const dist = SquaredRgbDistance(0, canvas, f.image + 3 * i);
    int const border = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
    float const maxLength = f.params->maxLength;
    // A zero length would divide by zero; its limit is 1 off the border and 0 on it.
    float const reach = maxLength > 0.0f ? std::min(static_cast<float>(border) / maxLength, 1.0f)
                                         : (border > 0 ? 1.0f : 0.0f);
    return (10.0f * reach + 1.0f) * dist;
}

StraightStrokeResult traceStraight(StrokeFrame const& f, int x, int y, float angle,
                                   std::atomic<int32_t>& painted)
{
    GrafelArtistic_paramsCalc const& p = *f.params;
    return TraceStraightStroke(f.work, f.workCanvas, f.full, f.fullCanvas, x, y, f.scale, p.step,
                               p.accuracy, p.minLength, p.maxLength, angle, p.strokeWidth,
                               p.strokeAlpha, painted, f.mask, f.image, f.workTiles, f.fullTiles);
}

// True when the stage must stop; otherwise counts one unit when a stroke was painted.
bool progressAfterStroke(DataStorage::ProgressData* progress, bool painted)
{
    if (!progress)
        return false;
    if (progress->cancel.load(std::memory_order_relaxed))
        return true;
    if (painted)
        progress->notify();
    return false;
}

} // namespace

int strokeWorkers()
{
    return static_cast<int>(workerCount());
}

int32_t drawEdgeStrokes(StrokeFrame const& f, int32_t edgeCandidates)
{
    GrafelArtistic_paramsCalc const& p = *f.params;
    int32_t const target = p.edgeStrokeCount;
    if (target <= 0 || edgeCandidates <= 0)
        return 0;
    EdgeSeedRing ring(f.order, f.mask, f.work.width * f.work.height, edgeCandidates);
    EdgeDirections directions(f.work.width, f.work.height, f.gx, f.gy);
    std::atomic<int32_t> painted{0};
    int const w = f.work.width;
    int const h = f.work.height;
    int32_t const capacity = edgeStrokeCapacity(p.maxLength, p.step);

    onEveryWorker([&] {
        std::unique_ptr<Detail::PointT<float>[]> points(new Detail::PointT<float>[capacity]);
        while (painted.load(std::memory_order_relaxed) < target && ring.remaining() > 0) {
            int32_t const node = ring.take();
            if (node < 0)
                break;
            int32_t const seed = ring.seedOf(node);
            int const x = seed % w;
            int const y = seed / w;
            points[0] = {static_cast<float>(x), static_cast<float>(y)};
            int32_t count = 1;
            TraceEdgeStroke(w, h, x, y, -1, count, p.step, p.edgeAccuracy, p.maxLength, p.inertia,
                            points.get(), f.image, f.gx, f.gy, &directions);
            int32_t const backward = count;
            TraceEdgeStroke(w, h, x, y, +1, count, p.step, p.edgeAccuracy, p.maxLength, p.inertia,
                            points.get(), f.image, f.gx, f.gy, &directions);
            if (p.step * static_cast<float>(count) <= p.minLength) {
                storeMask(f.mask, seed, kNoEdgeSeed);
                ring.reject(node);
                continue;
            }
            // From the far end of the backward half through the seed to the far end of the
            // forward half.
            std::reverse(points.get(), points.get() + backward);

            int px = x;
            int py = y;
            pixelOf(points[0].x, points[0].y, w, h, px, py);
            float const* c = f.image + 3 * (static_cast<int64_t>(py) * w + px);
            float const colour[3] = {c[0], c[1], c[2]};
            {
                // The two canvases are separate: each gets its dabs in the stroke's order.
                DabRun work(*f.workTiles, colour, p.edgeWidth);
                std::optional<DabRun> full;
                if (f.scale != 1.0f)
                    full.emplace(*f.fullTiles, colour, f.scale * p.edgeWidth);
                for (int32_t k = 0; k < count; ++k) {
                    float const strength =
                        count == 1 ? p.edgeAlpha
                                   : taper(static_cast<float>(k) / static_cast<float>(count - 1)) * p.edgeAlpha;
                    work.add(points[k].x, points[k].y, strength);
                    if (full)
                        full->add(f.scale * points[k].x, f.scale * points[k].y, strength);
                }
            }
            if (progressAfterStroke(f.progress, true))
                break;
            painted.fetch_add(1, std::memory_order_relaxed);
        }
    });
    return painted.load();
}

int32_t drawGradeStrokes(StrokeFrame const& f, int32_t target)
{
    if (target <= 0)
        return 0;
    int32_t const n = f.work.width * f.work.height;
    int const w = f.work.width;
    std::atomic<int32_t> painted{0};
    std::atomic<int32_t> attempts{0};
    std::atomic<int32_t> cursor{0};
    SpinLock lock;

    onEveryWorker([&] {
        while (true) {
            int32_t const done = painted.load(std::memory_order_relaxed);
            if (done >= target || attempts.load(std::memory_order_relaxed) - done > target ||
                cursor.load(std::memory_order_relaxed) >= n)
                break;
            attempts.fetch_add(1, std::memory_order_relaxed);
            int32_t seed = 0;
            float angle = 0.0f;
            bool exhausted = false;
            {
                std::lock_guard<SpinLock> guard(lock);
                do {
                    int32_t const i = cursor.load(std::memory_order_relaxed);
                    cursor.store(i + 1, std::memory_order_relaxed);
                    if (i + 1 >= n) {
                        exhausted = true;
                        break;
                    }
                    seed = f.order[i];
                    angle = f.angles[i];
                } while (loadMask(f.mask, seed) == kNoStraightSeed);
            }
            if (exhausted)
                break;
            int const x = seed % w;
            int const y = seed / w;
            if (seedScore(f, x, y) < 1.0f) {
                // The drawing is already close to the picture here.
                attempts.fetch_sub(1, std::memory_order_relaxed);
                continue;
            }
            bool const stroke = traceStraight(f, x, y, angle, painted).painted;
            if (progressAfterStroke(f.progress, stroke))
                break;
        }
    });
    return painted.load();
}

int32_t drawUngradeStrokes(StrokeFrame const& f, int32_t target)
{
    if (target <= 0)
        return 0;
    GrafelArtistic_paramsCalc const& p = *f.params;
    int const w = f.work.width;
    int const h = f.work.height;
    int64_t const n = static_cast<int64_t>(w) * h;
    auto allBlocked = [&] {
        for (int64_t i = 0; i < n; ++i)
            if (loadMask(f.mask, i) != kNoStraightSeed)
                return false;
        return true;
    };
    if (allBlocked())
        return 0;

    std::atomic<int32_t> painted{0};
    std::atomic<int32_t> attempts{0};
    std::atomic<bool> noSeedLeft{false};
    int32_t const candidates = std::max(p.candidates, 1);
    // Draws that found only blocked pixels before the mask is counted again: far more than a
    // frame with any free pixel needs.
    int64_t const recountAfter = 64 * n + 1024;
    constexpr float kTwoPow31Inv = 1.0f / 2147483648.0f;

    // Candidates are drawn in groups of at most this many, so a worker's list stays small
    // whatever the record asks for.
    constexpr int32_t kGroup = 64;

    onEveryWorker([&] {
        Detail::PointT<int> places[kGroup];
        while (!noSeedLeft.load(std::memory_order_relaxed)) {
            int32_t const done = painted.load(std::memory_order_relaxed);
            if (done >= target || attempts.load(std::memory_order_relaxed) - done > target)
                break;
            attempts.fetch_add(1, std::memory_order_relaxed);
            float angle = 0.0f;
            int bestX = -1;
            int bestY = -1;
            float best = -1.0f;
            int64_t misses = 0;
            for (int32_t taken = 0; taken < candidates;) {
                int32_t const want = std::min(candidates - taken, kGroup);
                int32_t drawn = 0;
                {
                    // Only the draws are made under the frame's generator lock (each draw whole,
                    // and a frame drawn with one worker the same on every run); the candidates
                    // are scored after it, so that the other workers can draw meanwhile.
                    std::lock_guard<std::mutex> guard(f.random->lock());
                    FrameRandom& random = *f.random;
                    if (taken == 0) {
                        float const unit = static_cast<float>(random.next()) * 2.0f * kTwoPow31Inv - 1.0f;
                        angle = p.angle + p.angleJitter * unit;
                    }
                    for (; drawn < want; ++drawn) {
                        int x = 0;
                        int y = 0;
                        do {
                            x = random.next() % w;
                            y = random.next() % h;
                            if (++misses > recountAfter) {
                                if (allBlocked()) {
                                    noSeedLeft.store(true, std::memory_order_relaxed);
                                    break;
                                }
                                misses = 0;
                            }
                        } while (loadMask(f.mask, static_cast<int64_t>(y) * w + x) == kNoStraightSeed);
                        if (noSeedLeft.load(std::memory_order_relaxed))
                            break;
                        places[drawn] = {x, y};
                    }
                }
                // The best score wins; ties keep the earlier candidate.
                for (int32_t c = 0; c < drawn; ++c) {
                    float const score = seedScore(f, places[c].x, places[c].y);
                    if (score > best || bestX < 0) {
                        best = score;
                        bestX = places[c].x;
                        bestY = places[c].y;
                    }
                }
                taken += drawn;
                if (drawn < want)
                    break;
            }
            if (bestX < 0)
                break;
            bool const stroke = traceStraight(f, bestX, bestY, angle, painted).painted;
            if (progressAfterStroke(f.progress, stroke))
                break;
        }
    });
    return painted.load();
}

} // namespace Pelqa::Artistic
