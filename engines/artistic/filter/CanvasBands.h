#pragma once
// Lets the workers of a stroke stage paint one canvas at the same time: the canvas is cut into
// bands of rows with a lock each, and a dab holds the locks of the bands it touches (taken in
// ascending order, so two dabs never wait on each other in a circle). Dabs on different parts
// of the canvas run in parallel; overlapping ones are blended one after the other, so none is
// lost, and the brush itself can use plain vector loads and stores.

#include "engines/artistic/filter/SpinLock.h"

#include <memory>

namespace Pelqa::Artistic {

class CanvasBands {
public:
    // canvas: interleaved B, G, R image of w x h.
    CanvasBands(float* canvas, int w, int h);

    // StampBrush on the canvas, under the locks of the rows it touches.
    void stamp(float const* colour, float x, float y, float alpha, float width);

    // The 3 floats of pixel (x, y), read under its band's lock.
    void readPixel(int x, int y, float* out);

    float* canvas() const noexcept { return canvas_; }
    int width() const noexcept { return w_; }
    int height() const noexcept { return h_; }

private:
    // A dab is at most a few tens of rows high: it takes one to three locks.
    static constexpr int kBandRows = 16;

    float* canvas_;
    int w_;
    int h_;
    std::unique_ptr<SpinLock[]> locks_;
};

} // namespace Pelqa::Artistic
