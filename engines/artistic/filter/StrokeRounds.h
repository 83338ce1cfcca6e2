#pragma once
// Runs a stroke stage round after round.
//
// A stage decides its strokes on one thread (its drawing must not depend on the workers), but
// most of the work lies around the decisions: working ahead on the next seeds, and painting what
// was decided. The decisions of a round do not wait for the strokes of the round before to be
// painted: they see the work canvas as it was before that round and replay its strokes where
// they look (StrokeBatch::replay). So a round is two steps:
//   1. the work ahead on the round's seeds (reading the work canvas, which holds every stroke
//      but those of the last round), beside laying out the dabs of the last round's strokes;
//   2. the round's decisions on one thread, while the other workers paint the last round's
//      strokes on the work canvas (when the stage reads it).
// The rest of the painting runs behind, whenever a worker finds no piece of a step left
// (BatchRotation.h). The workers go through every step of a stage in one
// call (StepCrew.h).

#include "engines/artistic/filter/BatchRotation.h"
#include "engines/artistic/filter/StepCrew.h"
#include "engines/artistic/filter/StrokeBatch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Pelqa::Artistic {

// items(): how many seeds the coming round works ahead on; ahead(from, to): the work ahead on
// seeds [from, to) of the round, over the workers, piece by piece of `piece` seeds;
// decide(batch, earlier): on one thread, the round's decisions, adding strokes to batch, then
// setting up the next round's seeds; earlier holds the strokes of the round before, which the
// work ahead did not see on the canvas; false when the stage has decided its last stroke.
template <typename Items, typename Ahead, typename Decide>
void runStrokeRounds(BatchRotation& batches, uint32_t piece, Items&& items, Ahead&& ahead, Decide&& decide)
{
    enum class Step { kNone, kAhead, kDecisions };
    Step step = Step::kNone; // the step set up last
    bool more = true;        // the stage decides further strokes
    bool goOn = false;       // what the last decisions said
    uint32_t seeds = 0;
    uint32_t aheadPieces = 0;
    uint32_t decisions = 0;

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
                batches.painting().prepare();
                seeds = more ? items() : 0;
                aheadPieces = (seeds + piece - 1) / piece;
                step = Step::kAhead;
                if (uint32_t const pieces = aheadPieces + batches.painting().dabPieces(); pieces > 0)
                    return pieces;
            }
            batches.queueBehind();
            decisions = more ? 1 : 0;
            goOn = false;
            step = Step::kDecisions;
            // The decisions first: the pieces are handed out in order, so they start at once.
            if (uint32_t const pieces = decisions + batches.workBands(); pieces > 0)
                return pieces;
        }
    };
    auto run = [&](uint32_t k) {
        StrokeBatch& painting = batches.painting();
        if (step == Step::kAhead) {
            if (k < aheadPieces) {
                uint32_t const from = k * piece;
                ahead(from, std::min(seeds, from + piece));
            } else {
                painting.makeDabs(k - aheadPieces);
            }
        } else if (k < decisions) {
            goOn = decide(batches.deciding(), std::as_const(painting));
        } else {
            painting.paintBand(false, k - decisions);
        }
    };
    runSteps(next, run, [&] { return batches.paintSpare(); });
}

} // namespace Pelqa::Artistic
