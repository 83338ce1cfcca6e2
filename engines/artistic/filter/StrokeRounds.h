#pragma once
// Runs a stroke stage round after round.
//
// A stage decides its strokes on one thread (its drawing must not depend on the workers), but
// most of the work lies around the decisions: working ahead on the next seeds, and painting what
// was decided. The decisions of a round do not wait for the strokes of the round before to be
// painted: they see the work canvas as it was before that round and replay its strokes where
// they look (StrokeBatch::replay). So a round is two steps:
//   1. laying out the dabs of the last round's strokes, beside the work ahead on the round's
//      seeds (reading the work canvas, which holds every stroke but those of the last round);
//   2. the round's decisions on one thread, while the other workers paint the last round's
//      strokes on the work canvas (when the stage reads it). A stage whose next seeds are known
//      before its decisions does the next round's first step here instead: it lays out the
//      dabs of the round's strokes once they are decided, and works ahead on the next seeds
//      once the painting is done, so that the workers that finish their bands early, or wait for
//      the decisions, have that work to do, and a round is one step.
// The rest of the painting runs behind, whenever a worker finds no piece of a step left
// (BatchRotation.h). The workers go through every step of a stage in one call
// (engines/common/StepCrew.h); items, ahead and decide may throw, and may call the pool, as its
// bodies may.

#include "engines/artistic/filter/BatchRotation.h"
#include "engines/artistic/filter/StrokeBatch.h"
#include "engines/common/StepCrew.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace Pelqa::Artistic {

// When a stage knows the seeds of its next round: before the decisions of the round before
// (kKnownEarly), or only from them.
enum class StrokeSeeds { kKnownEarly, kAfterDecisions };

// items(): how many seeds the coming work ahead takes: those of the coming round, or with
// kKnownEarly after the first round, those of the round after the one about to be decided (which
// its decisions must then leave as they are); ahead(from, to): the work ahead on seeds
// [from, to) of those, over the workers, piece by piece of `piece` seeds; decide(batch, earlier):
// on one thread, the round's decisions, adding strokes to batch, then setting up the next
// round's seeds; earlier holds the strokes of the round before, which the work ahead did not see
// on the canvas; false when the stage has decided its last stroke.
template <typename Items, typename Ahead, typename Decide>
void runStrokeRounds(BatchRotation& batches, uint32_t piece, StrokeSeeds known, Items&& items, Ahead&& ahead,
                     Decide&& decide)
{
    enum class Step { kNone, kAhead, kDecisions };
    Step step = Step::kNone; // the step set up last
    bool more = true;        // the stage decides further strokes
    bool goOn = false;       // what the last decisions said
    bool const early = known == StrokeSeeds::kKnownEarly;
    // The coming round's first step was done beside the last decisions.
    bool doneAhead = false;
    uint32_t seeds = 0;
    uint32_t aheadPieces = 0;
    uint32_t decisions = 0;
    uint32_t workBands = 0;
    uint32_t dabTakers = 0;
    std::atomic<uint32_t> bandsLeft{0};   // of the work canvas in the current step
    std::atomic<bool> decided{false};     // the current step's decisions are done
    std::atomic<uint32_t> decidedDabs{0}; // dab pieces of the batch they decided, once prepared
    std::atomic<uint32_t> nextDabs{0};    // the next piece of their dabs to lay out
    // The workers, and the one failure path of the stage: a failure anywhere (a piece, the spare
    // painting, next) ends every wait below.
    Crew crew;
    // Pieces that lay out the dabs of a step's decisions, taking their pieces in turn: as many
    // as workers may be free for them.
    constexpr uint32_t kDabTakers = 16;

    auto next = [&]() -> uint32_t {
        for (;;) {
            if (step != Step::kAhead) {
                // A round has ended (or none began): the next one.
                if (step == Step::kDecisions) {
                    batches.nextRound();
                    more = more && goOn;
                }
                if (!more && batches.painting().size() == 0) {
                    batches.finish();
                    return 0;
                }
                uint32_t dabPieces = 0;
                if (!doneAhead) {
                    batches.painting().prepare();
                    dabPieces = batches.painting().dabPieces();
                }
                seeds = more && !doneAhead ? items() : 0;
                aheadPieces = (seeds + piece - 1) / piece;
                step = Step::kAhead;
                if (uint32_t const pieces = aheadPieces + dabPieces; pieces > 0)
                    return pieces;
            }
            batches.queueBehind();
            decisions = more ? 1 : 0;
            goOn = false;
            workBands = batches.workBands();
            bandsLeft.store(workBands, std::memory_order_relaxed);
            doneAhead = more && early;
            decided.store(false, std::memory_order_relaxed);
            decidedDabs.store(0, std::memory_order_relaxed);
            nextDabs.store(0, std::memory_order_relaxed);
            dabTakers = doneAhead ? kDabTakers : 0;
            seeds = doneAhead ? items() : 0;
            aheadPieces = (seeds + piece - 1) / piece;
            step = Step::kDecisions;
            // The decisions first: the pieces are handed out in order, so they start at once;
            // then the bands, and the work that waits for them or for the decisions.
            if (uint32_t const pieces = decisions + workBands + dabTakers + aheadPieces; pieces > 0)
                return pieces;
        }
    };
    auto aheadPiece = [&](uint32_t k) {
        uint32_t const from = k * piece;
        ahead(from, std::min(seeds, from + piece));
    };
    auto runPiece = [&](uint32_t k) {
        StrokeBatch& painting = batches.painting();
        if (step == Step::kAhead) {
            if (k < aheadPieces)
                aheadPiece(k);
            else
                painting.makeDabs(k - aheadPieces);
        } else if (k < decisions) {
            goOn = decide(batches.deciding(), std::as_const(painting));
            if (doneAhead) {
                batches.deciding().prepare();
                decidedDabs.store(batches.deciding().dabPieces(), std::memory_order_relaxed);
            }
            decided.store(true, std::memory_order_release);
            crew.ring();
        } else if (k < decisions + workBands) {
            painting.paintBand(false, k - decisions);
            if (bandsLeft.fetch_sub(1, std::memory_order_release) == 1)
                crew.ring();
        } else if (k < decisions + workBands + dabTakers) {
            crew.waitRung([&] { return decided.load(std::memory_order_acquire); });
            uint32_t const pieces = decidedDabs.load(std::memory_order_relaxed);
            for (uint32_t p = nextDabs.fetch_add(1, std::memory_order_relaxed); p < pieces;
                 p = nextDabs.fetch_add(1, std::memory_order_relaxed))
                batches.deciding().makeDabs(p);
        } else {
            // The work ahead reads the work canvas, which the bands are painting.
            crew.waitRung([&] { return bandsLeft.load(std::memory_order_acquire) == 0; });
            aheadPiece(k - decisions - workBands - dabTakers);
        }
    };
    runSteps(crew, next, runPiece, [&] { return batches.paintSpare(); });
}

} // namespace Pelqa::Artistic
