#include "engines/artistic/filter/CanvasTiles.h"

#include "engines/artistic/filter/StampBrush.h"

#include <cstdint>

namespace Pelqa::Artistic {

CanvasTiles::CanvasTiles(float* canvas, int w, int h, int painters)
    : canvas_(canvas), w_(w), h_(h), tilesPerRow_(w > 0 ? (w + kTileColumns - 1) / kTileColumns : 1)
{
    if (painters <= 1)
        return;
    int const tileRows = h > 0 ? (h + kTileRows - 1) / kTileRows : 1;
    locks_.reset(new TileLock[static_cast<size_t>(tileRows) * tilesPerRow_]);
}

void CanvasTiles::stamp(float const* colour, float x, float y, float alpha, float width)
{
    Dab const dab = planDab(w_, h_, colour, x, y, alpha, width);
    DabBox const& box = dab.box;
    if (box.lastRow < box.firstRow || box.lastColumn < box.firstColumn)
        return;
    if (!locks_) {
        paintDab(w_, colour, canvas_, x, y, dab);
        return;
    }
    int const ty0 = box.firstRow / kTileRows;
    int const ty1 = box.lastRow / kTileRows;
    int const tx0 = box.firstColumn / kTileColumns;
    int const tx1 = box.lastColumn / kTileColumns;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            locks_[ty * tilesPerRow_ + tx].lock.lock();
    paintDab(w_, colour, canvas_, x, y, dab);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            locks_[ty * tilesPerRow_ + tx].lock.unlock();
}

void CanvasTiles::readPixel(int x, int y, float* out)
{
    float const* p = canvas_ + 3 * (static_cast<int64_t>(y) * w_ + x);
    if (!locks_) {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        return;
    }
    SpinLock& lock = locks_[(y / kTileRows) * tilesPerRow_ + x / kTileColumns].lock;
    lock.lock();
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    lock.unlock();
}

} // namespace Pelqa::Artistic
