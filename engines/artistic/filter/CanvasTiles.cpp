#include "engines/artistic/filter/CanvasTiles.h"

#include "engines/artistic/filter/StampBrush.h"

#include <cstdint>

namespace Pelqa::Artistic {

CanvasTiles::CanvasTiles(float* canvas, int w, int h)
    : canvas_(canvas), w_(w), h_(h), tilesPerRow_(w > 0 ? (w + kTileColumns - 1) / kTileColumns : 1)
{
    int const tileRows = h > 0 ? (h + kTileRows - 1) / kTileRows : 1;
    locks_.reset(new SpinLock[static_cast<size_t>(tileRows) * tilesPerRow_]);
}

void CanvasTiles::stamp(float const* colour, float x, float y, float alpha, float width)
{
    DabBox const box = dabBox(w_, h_, colour, x, y, width);
    if (box.lastRow < box.firstRow || box.lastColumn < box.firstColumn)
        return;
    int const ty0 = box.firstRow / kTileRows;
    int const ty1 = box.lastRow / kTileRows;
    int const tx0 = box.firstColumn / kTileColumns;
    int const tx1 = box.lastColumn / kTileColumns;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            locks_[ty * tilesPerRow_ + tx].lock();
    StampBrush(w_, h_, colour, canvas_, x, y, alpha, width);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            locks_[ty * tilesPerRow_ + tx].unlock();
}

void CanvasTiles::readPixel(int x, int y, float* out)
{
    SpinLock& lock = locks_[(y / kTileRows) * tilesPerRow_ + x / kTileColumns];
    lock.lock();
    float const* p = canvas_ + 3 * (static_cast<int64_t>(y) * w_ + x);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    lock.unlock();
}

} // namespace Pelqa::Artistic
