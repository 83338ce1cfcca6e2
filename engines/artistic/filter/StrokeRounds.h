#pragma once
// Runs a stroke stage round after round.
//
// A stage decides its strokes on one thread (its drawing must not depend on the workers), but
// most of the work lies around the decisions: working ahead on the next seeds, and painting what
// was decided. A round lays out the dabs of the batch decided in the round before and paints
// them on the work canvas; works ahead on its own seeds (reading the work canvas, which now holds
// every stroke decided so far); then decides on them on one thread while the other workers paint
// that earlier batch on the full-size canvas, which the decisions never read. Each step is one
// call of the workers whose pieces wait for nothing, so a worker never sits idle inside a piece
// while other frames' work is queued.

#include "engines/artistic/filter/StrokeBatch.h"
#include "engines/common/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Pelqa::Artistic {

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
    while (more || painting->size() > 0) {
        painting->prepare();
        forEachPiece(painting->dabPieces(), 1, [&](uint32_t k, uint32_t, uint32_t) { painting->makeDabs(k); });
        forEachPiece(painting->bands(false), 1, [&](uint32_t k, uint32_t, uint32_t) { painting->paintBand(false, k); });
        uint32_t const decisions = more ? 1 : 0;
        if (more) {
            uint32_t const seeds = items();
            forEachPiece(seeds, piece, [&](uint32_t, uint32_t from, uint32_t to) { ahead(from, to); });
        }
        // The decisions first: the pieces are handed out in order, so they start at once, and the
        // full canvas's bands fill the other workers meanwhile.
        bool goOn = false;
        forEachPiece(decisions + painting->bands(true), 1, [&](uint32_t k, uint32_t, uint32_t) {
            if (k < decisions)
                goOn = decide(*deciding);
            else
                painting->paintBand(true, k - decisions);
        });
        painting->clear();
        std::swap(painting, deciding);
        more = more && goOn;
    }
}

} // namespace Pelqa::Artistic
