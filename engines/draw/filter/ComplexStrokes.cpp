// Complex strokes in the order of their indices on every worker (StrokeQueue.h). A stroke depends
// on the strokes before it only through the coverage, and coverage only grows: a stroke traced on
// the coverage of the first c strokes changes only where one of the strokes after them covers a
// pixel it depends on or takes one of its walk's pixels to the limit (ComplexTrace.h). Every
// commit logs those pixels; a stroke is told the ones logged since it was traced, when it is
// handed in and again when it commits, and repairs what they touch.

#include "engines/draw/filter/OrderedStrokes.h"

#include "engines/common/Parallel.h"
#include "engines/draw/filter/ComplexTrace.h"
#include "engines/draw/filter/StrokeQueue.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace Pelqa::Draw {

namespace {

// Numbers appended by one writer and read by others up to what the writer has published: never
// moved once written, and memory taken only as the numbers come.
class AppendOnly {
public:
    explicit AppendOnly(int64_t capacity) : chunks_(static_cast<size_t>((capacity + kChunk - 1) / kChunk)) {}

    void push(int32_t v)
    {
        size_t const chunk = static_cast<size_t>(count_ / kChunk);
        if (count_ % kChunk == 0)
            chunks_.at(chunk).reset(new int32_t[kChunk]);
        chunks_[chunk][count_ % kChunk] = v;
        ++count_;
    }
    int64_t size() const { return count_; } // the writer's
    int32_t operator[](int64_t e) const { return chunks_[static_cast<size_t>(e / kChunk)][e % kChunk]; }

private:
    static constexpr int64_t kChunk = 1 << 16;
    std::vector<std::unique_ptr<int32_t[]>> chunks_;
    int64_t count_ = 0;
};

// The pixels the commits covered (0 -> 1) or took to the coverage limit, commit after commit.
// Each pixel is covered once and reaches the limit once, so neither log outgrows the frame; a
// tracer reads them while commits go on. With every commit that logged anything go the tiles its
// stroke touched, so that a stroke depending on none of them skips the commit's pixels at once.
class CoverageLog {
public:
    static constexpr int kTilesPerCommit = 32;

    CoverageLog(int64_t N, int32_t commits)
        : covered_(N), reached_(N), coveredEnd_(static_cast<size_t>(commits) + 1, 0),
          reachedEnd_(static_cast<size_t>(commits) + 1, 0),
          tiles_(new int32_t[static_cast<size_t>(commits) * kTilesPerCommit]),
          tileCount_(static_cast<size_t>(commits), 0)
    {
    }

    // The committing worker, during commit m.
    void covered(int32_t q) { covered_.push(q); }
    void reached(int32_t q) { reached_.push(q); }
    void endCommit(int32_t m, std::vector<int32_t> const& tiles)
    {
        size_t const at = static_cast<size_t>(m);
        bool const logged = covered_.size() > coveredEnd_[at] || reached_.size() > reachedEnd_[at];
        coveredEnd_[at + 1] = covered_.size();
        reachedEnd_[at + 1] = reached_.size();
        if (!logged)
            return;
        if (tiles.size() > kTilesPerCommit) {
            tileCount_[at] = -1; // too many to list: everybody is told
            return;
        }
        std::copy(tiles.begin(), tiles.end(), tiles_.get() + at * kTilesPerCommit);
        tileCount_[at] = static_cast<int>(tiles.size());
    }

    // What commits [from, to) logged, told to the trace; to <= the commits published.
    void tell(int32_t from, int32_t to, ComplexTrace& trace) const
    {
        for (int32_t m = from; m < to; ++m) {
            size_t const at = static_cast<size_t>(m);
            int const n = tileCount_[at];
            if (n == 0 || (n > 0 && !trace.concerns(tiles_.get() + at * kTilesPerCommit, n)))
                continue;
            for (int64_t e = coveredEnd_[at]; e < coveredEnd_[at + 1]; ++e)
                trace.covered(covered_[e]);
            for (int64_t e = reachedEnd_[at]; e < reachedEnd_[at + 1]; ++e)
                trace.reachedLimit(reached_[e]);
        }
    }

private:
    AppendOnly covered_;
    AppendOnly reached_;
    std::vector<int64_t> coveredEnd_; // entry m + 1: end of commit m's entries
    std::vector<int64_t> reachedEnd_;
    std::unique_ptr<int32_t[]> tiles_; // kTilesPerCommit per commit, as many as it lists
    std::vector<int> tileCount_;       // per commit: 0 when it logged nothing, -1 when its tiles did not fit
};

} // namespace

void drawComplexStrokes(StrokePlanes const& planes, StrokeFamily const& family, int32_t count, int32_t* U,
                        float const* C, StrokeBlends& blends)
{
    if (count <= 0 || planes.M < 1)
        return;
    int const limit = family.coverageLimit;
    // With one worker every stroke commits right after its tracing: nothing to keep or to log.
    bool const alone = workerCount() == 1;
    CoverageLog log(static_cast<int64_t>(planes.W) * planes.H, count);
    StrokeQueue<ComplexTrace> queue(count, 8 * static_cast<int32_t>(workerCount()));

    auto update = [&](int32_t upTo, ComplexTrace& t) {
        log.tell(t.seen, upTo, t);
        t.seen = std::max(t.seen, upTo);
        updateComplexStroke(planes, family, U, C, t);
    };
    queue.run(
        [&](int32_t j, ComplexTrace& t) {
            t.seen = queue.committed();
            t.keepDependencies = !alone;
            traceComplexStroke(planes, family, U, C, static_cast<uint32_t>(j), t);
        },
        [&](int32_t, ComplexTrace& t) { update(queue.committed(), t); },
        [&](int32_t k, ComplexTrace& t) {
            update(k, t);
            // Only the committing worker writes U; tracers read it. The footprint was worked out
            // while tracing, so the commit only counts.
            if (t.kept) {
                for (int32_t i : t.footprint) {
                    std::atomic_ref<int32_t> u(U[i]);
                    int32_t const old = u.load(std::memory_order_relaxed);
                    u.store(old + 1, std::memory_order_relaxed);
                    if (alone)
                        continue;
                    if (old == 0)
                        log.covered(i);
                    if (old + 1 == limit)
                        log.reached(i);
                }
                blends.add(t.shape.K, t.xs.data(), t.ys.data(), t.shape.r, t.shape.tone, t.shape.tSeed);
            }
            log.endCommit(k, t.footprintTiles);
        });
}

} // namespace Pelqa::Draw
