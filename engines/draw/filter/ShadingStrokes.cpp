// Shading strokes in the order of their indices on every worker. Shading strokes leave the
// coverage alone, and a shading stroke reads the canvas only at its start point (how much
// darkness is still missing there sets its radius and the length it needs). So each stroke keeps
// the canvas value at every later start point its disks reach as a list of blends, and its commit
// applies them there: when a stroke's turn comes, the value at its start is exactly what the
// strokes before it painted there, and a stroke traced on an older value is traced again.

#include "engines/draw/filter/OrderedStrokes.h"

#include "engines/common/Parallel.h"
#include "engines/draw/filter/StrokePaint.h"
#include "engines/draw/filter/StrokeQueue.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <vector>

namespace Pelqa::Draw {

namespace {

// The start points by cells of kCell x kCell pixels, each cell's in ascending index order.
class StartGrid {
public:
    static constexpr int kCell = 16;

    StartGrid(int W, int H, int32_t count, int32_t const* x, int32_t const* y)
        : cols_((W + kCell - 1) / kCell), rows_((H + kCell - 1) / kCell),
          first_(static_cast<size_t>(cols_) * rows_ + 1, 0), points_(static_cast<size_t>(count))
    {
        auto cellOf = [&](int32_t i) { return static_cast<size_t>(y[i] / kCell) * cols_ + x[i] / kCell; };
        for (int32_t i = 0; i < count; ++i)
            ++first_[cellOf(i) + 1];
        for (size_t c = 1; c < first_.size(); ++c)
            first_[c] += first_[c - 1];
        std::vector<int32_t> fill(first_.begin(), first_.end() - 1);
        for (int32_t i = 0; i < count; ++i)
            points_[static_cast<size_t>(fill[cellOf(i)]++)] = i;
    }

    // fn(i) for the start points in the cells that rows y0..y1 and columns x0..x1 reach.
    template <typename Fn>
    void forEachNear(int x0, int x1, int y0, int y1, Fn&& fn) const
    {
        for (int cy = y0 / kCell; cy <= y1 / kCell; ++cy) {
            for (int cx = x0 / kCell; cx <= x1 / kCell; ++cx) {
                size_t const c = static_cast<size_t>(cy) * cols_ + cx;
                for (int32_t k = first_[c]; k < first_[c + 1]; ++k)
                    fn(points_[static_cast<size_t>(k)]);
            }
        }
    }

private:
    int cols_, rows_;
    std::vector<int32_t> first_;
    std::vector<int32_t> points_;
};

// One blend a stroke makes at a later stroke's start.
struct StartBlend {
    int32_t stroke;
    float target;
    float weight;
};

} // namespace

void drawShadingStrokes(StrokePlanes const& planes, StrokeFamily const& family, int32_t count,
                        int32_t const* startX, int32_t const* startY, int32_t const* U, float const* C,
                        StrokeBlends& blends)
{
    if (count <= 0 || planes.M < 1)
        return;
    int const W = planes.W;
    int const H = planes.H;
    auto pixelOf = [&](int32_t i) { return static_cast<int64_t>(startY[i]) * W + startX[i]; };
    // The canvas at every start point, kept up to date by the commits. A covered start gives no
    // stroke, so nothing is kept for it.
    std::vector<float> startC(static_cast<size_t>(count));
    std::vector<bool> open(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        bool const inside = startX[i] >= 0 && startX[i] < W && startY[i] >= 0 && startY[i] < H;
        open[static_cast<size_t>(i)] = inside && U[pixelOf(i)] == 0;
        startC[static_cast<size_t>(i)] = inside ? C[pixelOf(i)] : 0.0f;
    }
    StartGrid const grid(W, H, count, startX, startY);
    auto canvasAt = [&](int32_t i) {
        return std::atomic_ref<float>(startC[static_cast<size_t>(i)]).load(std::memory_order_relaxed);
    };
    // One stroke as traced.
    struct Slot {
        std::vector<float> xs, ys;
        StrokeShape shape;
        std::vector<CopyOffsets> copies;
        std::vector<StartBlend> later; // its blends at the open start points after it
        float seenC = 0.0f;            // the canvas at its start it was traced on
        bool kept = false;
    };
    StrokeQueue<Slot> queue(count, 8 * static_cast<int32_t>(workerCount()));

    // The blends of one disk at the open start points after stroke j.
    auto blendsAtLaterStarts = [&](int32_t j, Slot& s, float px, float py) {
        DiskBounds const bounds = diskBounds(W, H, px, py, s.shape.r);
        if (bounds.empty())
            return;
        float const r2 = s.shape.r * s.shape.r;
        grid.forEachNear(bounds.x0, bounds.x1, bounds.y0, bounds.y1, [&](int32_t m) {
            float d2 = 0.0f;
            if (m > j && open[static_cast<size_t>(m)] && diskHolds(px, py, r2, startX[m], startY[m], d2))
                s.later.push_back({m, blendTarget(planes.T[pixelOf(m)], s.shape.tSeed),
                                   strokeWeight(d2, s.shape.r, s.shape.tone)});
        });
    };
    auto trace = [&](int32_t j, Slot& s) {
        s.xs.resize(static_cast<size_t>(planes.M));
        s.ys.resize(static_cast<size_t>(planes.M));
        s.later.clear();
        s.seenC = canvasAt(j);
        StrokeDraws random(StrokeFamilyKey::kShading, static_cast<uint32_t>(j));
        s.kept = open[static_cast<size_t>(j)] &&
                 traceShadingStroke(planes, family, U, startX[j], startY[j], s.seenC, s.xs.data(), s.ys.data(),
                                    random, s.shape, s.copies);
        if (!s.kept)
            return;
        // In the order the stroke is painted: its points, then each copy's.
        float const span = s.shape.K > 1 ? static_cast<float>(s.shape.K - 1) : 1.0f;
        for (int k = 0; k < s.shape.K; ++k)
            blendsAtLaterStarts(j, s, s.xs[k], s.ys[k]);
        for (CopyOffsets const& o : s.copies)
            for (int k = 0; k < s.shape.K; ++k)
                blendsAtLaterStarts(j, s, copyPoint(s.xs[k], k, span, o.sx0, o.sx1),
                                    copyPoint(s.ys[k], k, span, o.sy0, o.sy1));
    };
    auto changed = [&](int32_t j, Slot const& s) {
        return std::bit_cast<uint32_t>(canvasAt(j)) != std::bit_cast<uint32_t>(s.seenC);
    };

    queue.run(
        trace,
        [&](int32_t k, Slot& s) {
            while (changed(k, s))
                trace(k, s);
        },
        [&](int32_t k, Slot& s) {
            if (changed(k, s))
                trace(k, s);
            // The later start points take this stroke's blends (only the committing worker writes
            // them; tracers read them).
            for (StartBlend const& b : s.later) {
                std::atomic_ref<float> at(startC[static_cast<size_t>(b.stroke)]);
                at.store(blended(at.load(std::memory_order_relaxed), b.target, b.weight), std::memory_order_relaxed);
            }
            if (!s.kept)
                return;
            blends.add(s.shape.K, s.xs.data(), s.ys.data(), s.shape.r, s.shape.tone, s.shape.tSeed);
            for (CopyOffsets const& o : s.copies)
                blends.addCopy(o.sx0, o.sy0, o.sx1, o.sy1);
        });
}

} // namespace Pelqa::Draw
