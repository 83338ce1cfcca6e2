#pragma once
// Lets the workers of a stroke stage paint one canvas at the same time: the canvas is cut into
// small tiles with a lock each, and a dab holds the locks of the tiles it touches (taken in
// ascending order, so two dabs never wait on each other in a circle). Workers paint at places
// far apart, so they rarely meet; overlapping dabs are blended one after the other, so none is
// lost, and the brush itself can use plain vector loads and stores.

#include "engines/common/SpinLock.h"

#include <memory>

namespace Pelqa::Artistic {

class CanvasTiles {
public:
    // canvas: interleaved B, G, R image of w x h.
    CanvasTiles(float* canvas, int w, int h);

    // StampBrush on the canvas, under the locks of the tiles it touches.
    void stamp(float const* colour, float x, float y, float alpha, float width);

    // The 3 floats of pixel (x, y), read under its tile's lock.
    void readPixel(int x, int y, float* out);

private:
    // A dab is a few pixels to a few tens of pixels wide: it takes one to four locks.
    static constexpr int kTileColumns = 32;
    static constexpr int kTileRows = 8;

    float* canvas_;
    int w_;
    int h_;
    int tilesPerRow_;
    std::unique_ptr<SpinLock[]> locks_;
};

} // namespace Pelqa::Artistic
