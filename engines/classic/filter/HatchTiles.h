#pragma once
// Lets the stroke workers of one frame paint the same planes at the same time: a plane is cut
// into tiles with a lock each, and a stamp holds the locks of the tiles its window touches,
// taken in ascending order so that two stamps never wait on each other in a circle. Strokes
// of different workers are usually far apart, so the locks are rarely contended; stamps that
// do meet are applied one after the other, so no darkening is lost.

#include "engines/common/SpinLock.h"

#include <memory>

namespace Pelqa::Classic {

class HatchTiles {
public:
    HatchTiles(int w, int h);

    static constexpr int kTileColumns = 32;
    static constexpr int kTileRows = 16;

    // The locks of one painter. A stroke's stamps are a pixel apart and mostly fall into the
    // tiles of the previous one, so the held set is kept until a stamp needs another; a new
    // set is taken only after the old one is released, so nothing is held while waiting.
    class Holder {
    public:
        explicit Holder(HatchTiles* tiles) : tiles_(tiles) {}
        Holder(Holder const&) = delete;
        Holder& operator=(Holder const&) = delete;
        ~Holder() { release(); }

        // Holds the tiles of pixel columns c0..c1 and rows r0..r1 (inside the plane, c0 <= c1,
        // r0 <= r1). Without tiles it does nothing.
        void cover(int c0, int r0, int c1, int r1)
        {
            if (!tiles_)
                return;
            int const tx0 = c0 / kTileColumns, tx1 = c1 / kTileColumns;
            int const ty0 = r0 / kTileRows, ty1 = r1 / kTileRows;
            if (tx0 != tx0_ || tx1 != tx1_ || ty0 != ty0_ || ty1 != ty1_)
                take(tx0, ty0, tx1, ty1);
        }
        void release();

    private:
        void take(int tx0, int ty0, int tx1, int ty1);

        HatchTiles* tiles_;
        int tx0_ = 0, ty0_ = 0, tx1_ = -1, ty1_ = -1;
    };

private:
    int tilesPerRow_;
    std::unique_ptr<SpinLock[]> locks_;
};

} // namespace Pelqa::Classic
