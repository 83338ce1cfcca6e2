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
//      strokes on both canvases.
// The workers go through every step of a stage in one call (StepCrew.h).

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
// work ahead did not see on the canvas; false when the stage has decided its last stroke. first
// and second are empty batches of the frame's canvases, used in turn.
template <typename Items, typename Ahead, typename Decide>
void runStrokeRounds(StrokeBatch& first, StrokeBatch& second, uint32_t piece, Items&& items, Ahead&& ahead,
                     Decide&& decide)
{
    StrokeBatch* painting = &second; // decided in the round before, painted in this one
    StrokeBatch* deciding = &first;
    bool more = true;
    bool goOn = false;
    bool decidingStep = true; // the step just set up: decisions and painting, or the work ahead
    bool started = false;
    uint32_t seeds = 0;
    uint32_t aheadPieces = 0;
    uint32_t decisions = 0;
    uint32_t fullBands = 0;

    auto next = [&]() -> uint32_t {
        for (;;) {
            if (decidingStep) {
                // A round has ended (or none began): the next one.
                if (started) {
                    painting->clear();
                    std::swap(painting, deciding);
                    more = more && goOn;
                }
                started = true;
                if (!more && painting->size() == 0)
                    return 0;
                painting->prepare();
                seeds = more ? items() : 0;
                aheadPieces = (seeds + piece - 1) / piece;
                decidingStep = false;
                if (uint32_t const pieces = aheadPieces + painting->dabPieces(); pieces > 0)
                    return pieces;
            }
            decisions = more ? 1 : 0;
            goOn = false;
            fullBands = painting->bands(true);
            decidingStep = true;
            // The decisions first: the pieces are handed out in order, so they start at once,
            // and the bands fill the other workers meanwhile, the full canvas's (the larger) first.
            if (uint32_t const pieces = decisions + fullBands + painting->bands(false); pieces > 0)
                return pieces;
        }
    };
    auto run = [&](uint32_t k) {
        if (!decidingStep) {
            if (k < aheadPieces) {
                uint32_t const from = k * piece;
                ahead(from, std::min(seeds, from + piece));
            } else {
                painting->makeDabs(k - aheadPieces);
            }
            return;
        }
        if (k < decisions) {
            goOn = decide(*deciding, std::as_const(*painting));
        } else if (k - decisions < fullBands)
            painting->paintBand(true, k - decisions);
        else
            painting->paintBand(false, k - decisions - fullBands);
    };
    runSteps(next, run);
}

} // namespace Pelqa::Artistic
