#pragma once
// Lets the workers of a stroke stage paint one canvas at the same time: the canvas is cut into
// small tiles with a lock each, and a dab holds the locks of the tiles it touches (taken in
// ascending order, so two dabs never wait on each other in a circle). Workers paint at places
// far apart, so they rarely meet; overlapping dabs are blended one after the other, so none is
// lost, and the brush itself can use plain vector loads and stores. With a single painter
// there is nobody to wait for, and no lock is taken.

#include "engines/common/SpinLock.h"

#include <memory>

namespace Pelqa::Artistic {

class CanvasTiles {
public:
    // canvas: interleaved B, G, R image of w x h; painters: how many threads paint it at once.
    CanvasTiles(float* canvas, int w, int h, int painters);

    // StampBrush on the canvas, under the locks of the tiles it touches.
    void stamp(float const* colour, float x, float y, float alpha, float width);

    // StampBrush at each of n places in turn (one colour and width), under the locks of every
    // tile any of them touches, taken once.
    struct Spot {
        float x;
        float y;
        float alpha;
    };
    void stampRun(float const* colour, float width, Spot const* spots, int n);

    // The 3 floats of pixel (x, y), read under its tile's lock.
    void readPixel(int x, int y, float* out);

private:
    void lockTiles(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void unlockTiles(int firstRow, int lastRow, int firstColumn, int lastColumn);

    // A dab is a few pixels to a few tens of pixels wide: it takes one to four locks. Each lock
    // has a cache line of its own, so that workers painting neighbouring tiles do not bounce
    // one line between their cores; tiles are large enough to keep that table small (about
    // 0.5 MB for a 3840 x 2160 canvas).
    static constexpr int kTileColumns = 64;
    static constexpr int kTileRows = 16;
    struct alignas(64) TileLock {
        SpinLock lock;
    };

    float* canvas_;
    int w_;
    int h_;
    int tilesPerRow_;
    std::unique_ptr<TileLock[]> locks_; // null with a single painter
};

// The dabs of one stroke, painted in runs of consecutive ones: they overlap, so a run needs
// hardly more tiles than one dab, and takes their locks once instead of once per dab. Paints
// in the order of add, like a stamp per dab.
class DabRun {
public:
    DabRun(CanvasTiles& tiles, float const* colour, float width)
        : tiles_(tiles), colour_(colour), width_(width)
    {
    }
    ~DabRun() { flush(); }
    DabRun(DabRun const&) = delete;
    DabRun& operator=(DabRun const&) = delete;

    void add(float x, float y, float alpha)
    {
        spots_[count_++] = {x, y, alpha};
        if (count_ == kRun)
            flush();
    }

    void flush()
    {
        if (count_ > 0)
            tiles_.stampRun(colour_, width_, spots_, count_);
        count_ = 0;
    }

private:
    // At a step of under a pixel, 16 dabs of a few pixels' radius span one or two tiles.
    static constexpr int kRun = 16;

    CanvasTiles& tiles_;
    float const* colour_;
    float width_;
    CanvasTiles::Spot spots_[kRun];
    int count_ = 0;
};

} // namespace Pelqa::Artistic
