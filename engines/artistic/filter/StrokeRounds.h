#pragma once
// Runs a stroke stage round after round, with one call of the workers per round.
//
// A stage decides its strokes on one thread (its drawing must not depend on the workers), but
// most of the work lies around the decisions: working ahead on the next seeds, and painting what
// was decided. A round does, in one call, in this order: lays out the dabs of the batch decided in
// the round before and paints them on the work canvas; works ahead on this round's seeds (they
// may read the work canvas, which now holds every stroke decided so far); decides on them on one
// thread; and meanwhile paints the batch of the round before on the full-size canvas, which the
// decisions never read. So the workers paint the full canvas, where most of the time goes, while
// one of them decides.

#include "engines/artistic/filter/StrokeBatch.h"
#include "engines/common/Parallel.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace Pelqa::Artistic {

namespace Rounds {

// Pieces of one step of a round that have finished; a later step waits for all of them. The
// pieces are handed out in order, so the pieces a step waits for have all been taken by running
// threads (with a single worker, run before it): the wait always ends.
class Step {
public:
    explicit Step(uint32_t pieces) : pieces_(pieces) {}

    void waitDone()
    {
        for (int spin = 0; spin < 256; ++spin) {
            if (done_.load(std::memory_order_acquire) >= pieces_)
                return;
            _mm_pause();
        }
        for (uint32_t seen = done_.load(std::memory_order_acquire); seen < pieces_;
             seen = done_.load(std::memory_order_acquire))
            done_.wait(seen, std::memory_order_acquire);
    }

    // Counts a piece as finished when it ends, however it ends: a piece that throws must not
    // leave the pieces after it waiting.
    class Piece {
    public:
        explicit Piece(Step& step) : step_(step) {}
        ~Piece()
        {
            if (step_.done_.fetch_add(1, std::memory_order_acq_rel) + 1 == step_.pieces_)
                step_.done_.notify_all();
        }
        Piece(Piece const&) = delete;
        Piece& operator=(Piece const&) = delete;

    private:
        Step& step_;
    };

private:
    uint32_t const pieces_;
    std::atomic<uint32_t> done_{0};
};

} // namespace Rounds

// items(): how many seeds the coming round works ahead on; ahead(from, to): the work ahead on
// seeds [from, to) of the round, over the workers, piece by piece of `piece` seeds; decide(batch):
// on one thread, the round's decisions, adding strokes to batch, then setting up the next round's
// seeds; false when the stage has decided its last stroke. first and second are empty batches of
// the frame's canvases, used in turn.
template <typename Items, typename Ahead, typename Decide>
void runStrokeRounds(StrokeBatch& first, StrokeBatch& second, uint32_t piece, Items&& items, Ahead&& ahead,
                     Decide&& decide)
{
    StrokeBatch* painting = &second;
    StrokeBatch* deciding = &first;
    bool more = true;
    while (true) {
        uint32_t const seeds = more ? items() : 0;
        uint32_t const aheadPieces = (seeds + piece - 1) / piece;
        painting->prepare();
        uint32_t const dabPieces = painting->dabPieces();
        uint32_t const workBands = painting->bands(false);
        uint32_t const fullBands = painting->bands(true);
        uint32_t const decisions = more ? 1 : 0;
        uint32_t const endDabs = dabPieces;
        uint32_t const endWork = endDabs + workBands;
        uint32_t const endAhead = endWork + aheadPieces;
        uint32_t const endDecide = endAhead + decisions;
        uint32_t const total = endDecide + fullBands;
        if (total == 0)
            break;
        Rounds::Step dabs(dabPieces);
        Rounds::Step work(workBands);
        Rounds::Step looked(aheadPieces);
        bool goOn = false;
        forEachPiece(total, 1, [&](uint32_t k, uint32_t, uint32_t) {
            if (k < endDabs) {
                Rounds::Step::Piece done(dabs);
                painting->makeDabs(k);
            } else if (k < endWork) {
                dabs.waitDone();
                Rounds::Step::Piece done(work);
                painting->paintBand(false, k - endDabs);
            } else if (k < endAhead) {
                work.waitDone();
                Rounds::Step::Piece done(looked);
                uint32_t const from = (k - endWork) * piece;
                ahead(from, std::min(seeds, from + piece));
            } else if (k < endDecide) {
                work.waitDone();
                looked.waitDone();
                goOn = decide(*deciding);
            } else {
                dabs.waitDone();
                painting->paintBand(true, k - endDecide);
            }
        });
        painting->clear();
        std::swap(painting, deciding);
        more = more && goOn;
        if (!more && painting->size() == 0)
            break;
    }
}

} // namespace Pelqa::Artistic
