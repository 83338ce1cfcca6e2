#include "engines/artistic/filter/CanvasTiles.h"

#include "engines/artistic/filter/StampBrush.h"

#include <algorithm>
#include <cstdint>

namespace Pelqa::Artistic {

CanvasTiles::CanvasTiles(float* canvas, int w, int h, int painters)
    : canvas_(canvas), w_(w), h_(h), tilesPerRow_(w > 0 ? (w - 1) / kTileColumns + 1 : 1)
{
    if (painters <= 1)
        return;
    // Rounded up without an addition that a side near INT_MAX would overflow.
    int const tileRows = h > 0 ? (h - 1) / kTileRows + 1 : 1;
    locks_.reset(new TileLock[static_cast<size_t>(tileRows) * tilesPerRow_]);
}

void CanvasTiles::lockTiles(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // Row by row, left to right: every painter takes its tiles in this one order, so two never
    // wait for each other in a circle.
    for (int ty = firstRow / kTileRows; ty <= lastRow / kTileRows; ++ty)
        for (int tx = firstColumn / kTileColumns; tx <= lastColumn / kTileColumns; ++tx)
            locks_[ty * tilesPerRow_ + tx].lock.lock();
}

void CanvasTiles::unlockTiles(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    for (int ty = firstRow / kTileRows; ty <= lastRow / kTileRows; ++ty)
        for (int tx = firstColumn / kTileColumns; tx <= lastColumn / kTileColumns; ++tx)
            locks_[ty * tilesPerRow_ + tx].lock.unlock();
}

void CanvasTiles::stamp(float const* colour, float x, float y, float alpha, float width)
{
    Spot const spot{x, y, alpha};
    stampRun(colour, width, &spot, 1);
}

void CanvasTiles::stampRun(float const* colour, float width, Spot const* spots, int n)
{
    constexpr int kMaxRun = 64;
    Dab dabs[kMaxRun];
    for (int from = 0; from < n; from += kMaxRun) {
        int const count = std::min(kMaxRun, n - from);
        DabBox all{h_, -1, w_, -1};
        for (int i = 0; i < count; ++i) {
            Spot const& s = spots[from + i];
            dabs[i] = planDab(w_, h_, colour, s.x, s.y, s.alpha, width);
            DabBox const& box = dabs[i].box;
            if (box.lastRow < box.firstRow || box.lastColumn < box.firstColumn)
                continue;
            all = {std::min(all.firstRow, box.firstRow), std::max(all.lastRow, box.lastRow),
                   std::min(all.firstColumn, box.firstColumn), std::max(all.lastColumn, box.lastColumn)};
        }
        if (all.lastRow < all.firstRow)
            continue;
        if (locks_)
            lockTiles(all.firstRow, all.lastRow, all.firstColumn, all.lastColumn);
        for (int i = 0; i < count; ++i)
            paintDab(w_, colour, canvas_, spots[from + i].x, spots[from + i].y, dabs[i]);
        if (locks_)
            unlockTiles(all.firstRow, all.lastRow, all.firstColumn, all.lastColumn);
    }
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
