#include "engines/classic/filter/HatchTiles.h"

#include <algorithm>
#include <cstddef>

namespace Pelqa::Classic {

HatchTiles::HatchTiles(int w, int h)
    : tilesPerRow_(std::max(1, (w + kTileColumns - 1) / kTileColumns))
    , locks_(std::make_unique<SpinLock[]>(static_cast<std::size_t>(tilesPerRow_) *
                                          std::max(1, (h + kTileRows - 1) / kTileRows)))
{
}

void HatchTiles::Holder::take(int tx0, int ty0, int tx1, int ty1)
{
    release();
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            tiles_->locks_[static_cast<std::size_t>(ty) * tiles_->tilesPerRow_ + tx].lock();
    tx0_ = tx0;
    tx1_ = tx1;
    ty0_ = ty0;
    ty1_ = ty1;
}

void HatchTiles::Holder::release()
{
    if (!tiles_)
        return;
    for (int ty = ty0_; ty <= ty1_; ++ty)
        for (int tx = tx0_; tx <= tx1_; ++tx)
            tiles_->locks_[static_cast<std::size_t>(ty) * tiles_->tilesPerRow_ + tx].unlock();
    tx1_ = -1;
    ty1_ = -1;
    tx0_ = 0;
    ty0_ = 0;
}

} // namespace Pelqa::Classic
