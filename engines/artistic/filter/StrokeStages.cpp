#include "engines/artistic/filter/StrokeStages.h"

#include "engines/artistic/filter/BatchRotation.h"
#include "engines/artistic/filter/EdgeDirections.h"
#include "engines/artistic/filter/EdgeSeedRing.h"
#include "engines/artistic/filter/SeedMask.h"
#include "engines/artistic/filter/StrokeBatch.h"
#include "engines/artistic/filter/StrokeRounds.h"
#include "engines/artistic/filter/StrokeTracing.h"
#include "engines/common/ColourMath.h"
#include "engines/common/Parallel.h"
#include "engines/common/ProgressData.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Pelqa::Artistic {

namespace {

// How many seeds (edge nodes, straight-stroke positions, random-stroke attempts) a stage looks at
// before it paints what it decided. Larger batches keep the workers longer at one call; each
// decision still sees every stroke decided before it (StrokeBatch::replay), so the drawing does
// not depend on these numbers.
constexpr int32_t kEdgeBatch = 1024;
constexpr int32_t kGradeBatch = 2048;
constexpr int32_t kUngradeBatch = 256;
// Seeds one task traces or scores.
constexpr uint32_t kTracePiece = 8;
constexpr uint32_t kScorePiece = 32;
constexpr uint32_t kAttemptPiece = 4;

StrokeLooks looksOf(StrokeFrame const& f)
{
    GrafelArtistic_paramsCalc const& p = *f.params;
    StrokeLooks looks;
    looks.step = p.step;
    looks.scale = f.scale;
    looks.strokeWidth = p.strokeWidth;
    looks.strokeAlpha = p.strokeAlpha;
    looks.edgeWidth = p.edgeWidth;
    looks.edgeAlpha = p.edgeAlpha;
    return looks;
}

StrokeCanvas workCanvasOf(StrokeFrame const& f)
{
    return {f.workCanvas, f.work.width, f.work.height};
}

StrokeCanvas fullCanvasOf(StrokeFrame const& f)
{
    return {f.fullCanvas, f.full.width, f.full.height};
}

float const* imageAt(StrokeFrame const& f, int x, int y)
{
    return f.image + 3 * (static_cast<int64_t>(y) * f.work.width + x);
}

void readCanvas(StrokeFrame const& f, int x, int y, float* pixel)
{
    float const* p = f.workCanvas + 3 * (static_cast<int64_t>(y) * f.work.width + x);
    pixel[0] = p[0];
    pixel[1] = p[1];
    pixel[2] = p[2];
}

// How much a straight stroke at (x, y) is wanted, the work canvas holding canvas there: the
// canvas's distance to the picture, weighted down near the border (1 on it, growing to 11 at
// maxLength from it).
float seedScore(StrokeFrame const& f, int x, int y, float const* canvas)
{
    int const w = f.work.width;
    int const h = f.work.height;
    float const dist = SquaredRgbDistance(0, canvas, imageAt(f, x, y));
    int const border = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
    float const maxLength = f.params->maxLength;
    // A zero length would divide by zero; its limit is 1 off the border and 0 on it.
    float const reach = maxLength > 0.0f ? std::min(static_cast<float>(border) / maxLength, 1.0f)
                                         : (border > 0 ? 1.0f : 0.0f);
    return (10.0f * reach + 1.0f) * dist;
}

// The score of (x, y) with the strokes decided so far: the canvas as the work ahead found it
// (canvas), brought up to date when a stroke of the round before (earlier) or of this one (batch)
// may have painted there.
float currentScore(StrokeFrame const& f, StrokeBatch const& earlier, StrokeBatch const& batch, int x, int y,
                   float const* canvas, float scoreBefore)
{
    float pixel[3] = {canvas[0], canvas[1], canvas[2]};
    bool const before = earlier.replay(x, y, pixel);
    if (!batch.replay(x, y, pixel) && !before)
        return scoreBefore;
    return seedScore(f, x, y, pixel);
}

StraightWalk walkAt(StrokeFrame const& f, int x, int y, float angle)
{
    GrafelArtistic_paramsCalc const& p = *f.params;
    return walkStraightStroke(f.work, x, y, p.step, p.accuracy, p.minLength, p.maxLength, angle, f.image);
}

StrokeShape straightShape(StrokeFrame const& f, int x, int y, StraightWalk const& walked)
{
    StrokeShape shape;
    float const* c = imageAt(f, x, y);
    shape.colour[0] = c[0];
    shape.colour[1] = c[1];
    shape.colour[2] = c[2];
    shape.e = walked.e;
    shape.f = walked.f;
    shape.length = walked.length;
    return shape;
}

// A straight stroke decided at (x, y): a stroke too short marks its seed as no straight-stroke
// seed, any other joins the batch. True when it was painted.
bool commitStraight(StrokeFrame const& f, StrokeBatch& batch, int x, int y, StraightWalk const& walked)
{
    if (!walked.kept) {
        storeMask(f.mask, static_cast<int64_t>(y) * f.work.width + x, kNoStraightSeed);
        return false;
    }
    batch.add(straightShape(f, x, y, walked));
    return true;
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

int32_t drawEdgeStrokes(StrokeFrame const& f, int32_t edgeCandidates)
{
    GrafelArtistic_paramsCalc const& p = *f.params;
    int32_t const target = p.edgeStrokeCount;
    if (target <= 0 || edgeCandidates <= 0)
        return 0;
    EdgeSeedRing ring(f.order, f.mask, f.work.width * f.work.height, edgeCandidates);
    EdgeDirections directions(f.work.width, f.work.height, f.gx, f.gy);
    int const w = f.work.width;
    int const h = f.work.height;
    int32_t const capacity = edgeStrokeCapacity(p.maxLength, p.step);
    // Edge strokes are decided and traced without looking at the canvases: nothing to replay, and
    // all of the painting can run behind the rounds.
    BatchRotation batches(workCanvasOf(f), fullCanvasOf(f), looksOf(f), StrokeBatch::Replays::kNo, false);

    // An edge stroke depends only on the picture and its seed: the seeds the ring hands out next
    // are traced ahead, side by side, each into a buffer of its own. The strokes of a round keep
    // their points until their dabs are laid out in the next round, while that round traces
    // into the other set of buffers.
    struct Traced {
        int32_t seed = 0;
        bool kept = false;
        StrokeShape shape;
    };
    size_t const roundPoints = static_cast<size_t>(kEdgeBatch) * capacity;
    auto const points = std::make_unique_for_overwrite<Detail::PointT<float>[]>(2 * roundPoints);
    std::vector<Traced> tracedSets[2] = {std::vector<Traced>(kEdgeBatch), std::vector<Traced>(kEdgeBatch)};
    int set = 0; // the buffers the coming round traces into
    std::vector<int32_t> nodes;
    int32_t painted = 0;
    ring.peek(kEdgeBatch, nodes);
    auto trace = [&](uint32_t from, uint32_t to) {
        std::vector<Traced>& traced = tracedSets[set];
        for (uint32_t k = from; k < to; ++k) {
            Traced& t = traced[k];
            t.seed = ring.seedOf(nodes[k]);
            int const x = t.seed % w;
            int const y = t.seed / w;
            Detail::PointT<float>* pts = points.get() + set * roundPoints + static_cast<size_t>(k) * capacity;
            pts[0] = {static_cast<float>(x), static_cast<float>(y)};
            int32_t count = 1;
            TraceEdgeStroke(w, h, x, y, -1, count, p.step, p.edgeAccuracy, p.maxLength, p.inertia, pts,
                            f.image, f.gx, f.gy, &directions);
            int32_t const backward = count;
            TraceEdgeStroke(w, h, x, y, +1, count, p.step, p.edgeAccuracy, p.maxLength, p.inertia, pts,
                            f.image, f.gx, f.gy, &directions);
            t.kept = !(p.step * static_cast<float>(count) <= p.minLength);
            if (!t.kept)
                continue;
            // From the far end of the backward half through the seed to the far end of the
            // forward half, in the colour of the picture at the first point.
            std::reverse(pts, pts + backward);
            int px = x;
            int py = y;
            pixelOf(pts[0].x, pts[0].y, w, h, px, py);
            float const* c = imageAt(f, px, py);
            t.shape.colour[0] = c[0];
            t.shape.colour[1] = c[1];
            t.shape.colour[2] = c[2];
            t.shape.points = pts;
            t.shape.pointCount = count;
        }
    };
    // The decisions, as one painter takes the seeds one after another.
    auto decide = [&](StrokeBatch& batch, StrokeBatch const&) {
        std::vector<Traced> const& traced = tracedSets[set];
        for (size_t k = 0; k < nodes.size(); ++k) {
            if (painted >= target || ring.remaining() <= 0)
                return false;
            int32_t const node = ring.take();
            Traced const& t = traced[k];
            if (!t.kept) {
                storeMask(f.mask, t.seed, kNoEdgeSeed);
                ring.reject(node);
                continue;
            }
            batch.add(t.shape);
            if (progressAfterStroke(f.progress, true))
                return false;
            ++painted;
        }
        if (painted >= target || ring.remaining() <= 0)
            return false;
        ring.peek(kEdgeBatch, nodes);
        set ^= 1;
        return true;
    };
    runStrokeRounds(batches, kTracePiece, StrokeSeeds::kAfterDecisions,
                    [&] { return static_cast<uint32_t>(nodes.size()); }, trace,
                    decide);
    return painted;
}

int32_t drawGradeStrokes(StrokeFrame const& f, int32_t target)
{
    if (target <= 0)
        return 0;
    int32_t const n = f.work.width * f.work.height;
    int const w = f.work.width;
    BatchRotation batches(workCanvasOf(f), fullCanvasOf(f), looksOf(f), StrokeBatch::Replays::kYes, true);

    // Each position of the order is scored ahead against the canvas as the round finds it, and
    // walked when it scores high enough, side by side. A round's positions follow the last
    // round's: they are worked on beside the last round's decisions, each window into its own
    // set of seeds.
    struct Seed {
        float canvas[3];
        float score;
        bool walked;
        StraightWalk walk;
    };
    std::vector<Seed> seedSets[2] = {std::vector<Seed>(kGradeBatch), std::vector<Seed>(kGradeBatch)};
    int32_t painted = 0;
    int32_t attempts = 0;
    int32_t cursor = 0;
    // The window of the order the coming decisions take, and its seeds.
    int32_t windowFirst = 0;
    int32_t windowEnd = std::min(n, kGradeBatch);
    int deciding = 0;
    // The window worked on ahead, and its seeds.
    int32_t aheadFirst = 0;
    int aheadSet = 0;
    bool firstWindow = true;
    auto items = [&] {
        if (firstWindow) {
            firstWindow = false;
            aheadFirst = windowFirst;
            aheadSet = deciding;
            return static_cast<uint32_t>(windowEnd - windowFirst);
        }
        // The window after the one about to be decided.
        aheadFirst = windowEnd;
        aheadSet = deciding ^ 1;
        return static_cast<uint32_t>(std::min(n, aheadFirst + kGradeBatch) - aheadFirst);
    };
    auto ahead = [&](uint32_t from, uint32_t to) {
        std::vector<Seed>& seeds = seedSets[aheadSet];
        for (uint32_t k = from; k < to; ++k) {
            int32_t const i = aheadFirst + static_cast<int32_t>(k);
            int32_t const seed = f.order[i];
            int const x = seed % w;
            int const y = seed / w;
            Seed& s = seeds[k];
            readCanvas(f, x, y, s.canvas);
            s.score = seedScore(f, x, y, s.canvas);
            s.walked = s.score >= 1.0f;
            if (s.walked)
                s.walk = walkAt(f, x, y, f.angles[i]);
        }
    };
    // The decisions, as one painter takes the positions one after another.
    auto decide = [&](StrokeBatch& batch, StrokeBatch const& earlier) {
        std::vector<Seed> const& seeds = seedSets[deciding];
        while (true) {
            if (painted >= target || attempts - painted > target || cursor >= n)
                return false;
            if (cursor >= windowEnd)
                break;
            ++attempts;
            int32_t i = 0;
            int32_t seed = 0;
            float angle = 0.0f;
            bool exhausted = false;
            do {
                i = cursor;
                cursor = i + 1;
                if (i + 1 >= n) {
                    exhausted = true;
                    break;
                }
                seed = f.order[i];
                angle = f.angles[i];
            } while (loadMask(f.mask, seed) == kNoStraightSeed);
            if (exhausted)
                return false;
            if (i >= windowEnd) {
                // Blocked seeds were passed over to a position of the next window: the next
                // round passes over them again (nothing blocks or frees a seed meanwhile) and
                // takes it with the seeds worked on for that window.
                --attempts;
                cursor = windowEnd;
                break;
            }
            int const x = seed % w;
            int const y = seed / w;
            Seed const& s = seeds[static_cast<size_t>(i - windowFirst)];
            if (currentScore(f, earlier, batch, x, y, s.canvas, s.score) < 1.0f) {
                // The drawing is already close to the picture here.
                --attempts;
                continue;
            }
            StraightWalk const walked = s.walked ? s.walk : walkAt(f, x, y, angle);
            bool const stroke = commitStraight(f, batch, x, y, walked);
            painted += stroke;
            if (progressAfterStroke(f.progress, stroke))
                return false;
        }
        windowFirst = windowEnd;
        windowEnd = std::min(n, windowFirst + kGradeBatch);
        deciding ^= 1;
        return true;
    };
    runStrokeRounds(batches, kScorePiece, StrokeSeeds::kKnownEarly, items, ahead, decide);
    return painted;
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

    int32_t const candidates = std::max(p.candidates, 1);
    // Draws that found only blocked pixels before the mask is counted again: far more than a
    // frame with any free pixel needs.
    int64_t const recountAfter = 64 * n + 1024;
    constexpr float kTwoPow31Inv = 1.0f / 2147483648.0f;
    BatchRotation batches(workCanvasOf(f), fullCanvasOf(f), looksOf(f), StrokeBatch::Replays::kYes, true);

    // The places of a round of attempts are drawn first, in the generator's order, with the mask
    // as it stands; they are scored and the best one walked ahead, side by side; the decisions
    // then bring the scores up to date with the strokes decided before them. A stroke too short
    // blocks its seed, which later draws must pass over: the attempts drawn after it are drawn
    // again.
    struct Attempt {
        float angle = 0.0f;
        int32_t firstPlace = 0;
        int32_t places = 0;
        bool last = false; // every pixel was found blocked while drawing its places
        int32_t best = -1; // by the scores the round found
        StraightWalk walk;
    };
    struct Place {
        int x;
        int y;
        float canvas[3];
        float score;
    };
    std::vector<Attempt> tries(kUngradeBatch);
    std::vector<Place> places(static_cast<size_t>(kUngradeBatch) * candidates);
    // The generator at the start of each attempt of the round, and after the last.
    std::vector<std::optional<FrameRandom>> before(kUngradeBatch + 1);
    std::optional<FrameRandom> random(std::in_place, *f.random);
    int32_t drawn = 0;
    auto draw = [&] {
        for (drawn = 0; drawn < kUngradeBatch; ++drawn) {
            before[drawn].emplace(*random);
            Attempt& a = tries[drawn];
            a = Attempt{};
            a.firstPlace = drawn * candidates;
            float const unit = static_cast<float>(random->next()) * 2.0f * kTwoPow31Inv - 1.0f;
            a.angle = p.angle + p.angleJitter * unit;
            int64_t misses = 0;
            for (int32_t c = 0; c < candidates && !a.last; ++c) {
                int x = 0;
                int y = 0;
                do {
                    x = random->next() % w;
                    y = random->next() % h;
                    if (++misses > recountAfter) {
                        if (allBlocked()) {
                            a.last = true;
                            break;
                        }
                        misses = 0;
                    }
                } while (loadMask(f.mask, static_cast<int64_t>(y) * w + x) == kNoStraightSeed);
                if (a.last)
                    break;
                places[static_cast<size_t>(a.firstPlace + a.places++)] = {x, y, {}, 0.0f};
            }
            if (a.last) {
                ++drawn;
                break;
            }
        }
        before[drawn].emplace(*random);
    };
    auto ahead = [&](uint32_t from, uint32_t to) {
        for (uint32_t j = from; j < to; ++j) {
            Attempt& a = tries[j];
            float best = -1.0f;
            for (int32_t c = 0; c < a.places; ++c) {
                Place& pl = places[static_cast<size_t>(a.firstPlace + c)];
                readCanvas(f, pl.x, pl.y, pl.canvas);
                pl.score = seedScore(f, pl.x, pl.y, pl.canvas);
                // The best score wins; ties keep the earlier place.
                if (pl.score > best || a.best < 0) {
                    best = pl.score;
                    a.best = c;
                }
            }
            if (a.best >= 0) {
                Place const& pl = places[static_cast<size_t>(a.firstPlace + a.best)];
                a.walk = walkAt(f, pl.x, pl.y, a.angle);
            }
        }
    };
    int32_t painted = 0;
    int32_t attempts = 0;
    // The decisions, as one painter makes the attempts one after another.
    auto decide = [&](StrokeBatch& batch, StrokeBatch const& earlier) {
        int32_t used = 0;
        for (; used < drawn; ++used) {
            if (painted >= target || attempts - painted > target)
                return false;
            ++attempts;
            Attempt const& a = tries[used];
            int32_t bestPlace = -1;
            float best = -1.0f;
            for (int32_t c = 0; c < a.places; ++c) {
                Place const& pl = places[static_cast<size_t>(a.firstPlace + c)];
                float const score = currentScore(f, earlier, batch, pl.x, pl.y, pl.canvas, pl.score);
                if (score > best || bestPlace < 0) {
                    best = score;
                    bestPlace = c;
                }
            }
            if (bestPlace < 0)
                return false;
            Place const& pl = places[static_cast<size_t>(a.firstPlace + bestPlace)];
            StraightWalk const walked = bestPlace == a.best ? a.walk : walkAt(f, pl.x, pl.y, a.angle);
            bool const stroke = commitStraight(f, batch, pl.x, pl.y, walked);
            painted += stroke;
            if (progressAfterStroke(f.progress, stroke) || a.last)
                return false;
            if (!stroke) {
                // Its seed is blocked now: the places drawn after it may have to be drawn anew.
                ++used;
                break;
            }
        }
        random.emplace(*before[used]);
        draw();
        return true;
    };
    draw();
    runStrokeRounds(batches, kAttemptPiece, StrokeSeeds::kAfterDecisions, [&] { return static_cast<uint32_t>(drawn); },
                    ahead, decide);
    return painted;
}

} // namespace Pelqa::Artistic
