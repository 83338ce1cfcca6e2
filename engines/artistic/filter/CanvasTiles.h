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

    // The 3 floats of pixel (x, y), read under its tile's lock.
    void readPixel(int x, int y, float* out);

private:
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

} // namespace Pelqa::Artistic
