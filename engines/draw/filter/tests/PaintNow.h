#pragma once
// The painting rule written out for the tests: every point's disk over the whole frame, stroke
// after stroke, copies after their stroke.

#include "engines/draw/filter/StrokePaint.h"
#include "engines/draw/filter/StrokeTracer.h"

#include <vector>

namespace Pelqa::Draw::Testing {

inline void paintNow(int W, int H, float const* T, StrokeShape const& shape, float const* xs, float const* ys,
                     std::vector<CopyOffsets> const& copies, float* C)
{
    float const span = shape.K > 1 ? float(shape.K - 1) : 1.0f;
    auto disk = [&](float x, float y) {
        forEachDiskPixel(W, H, x, y, shape.r, shape.r * shape.r, 0, H - 1, [&](int64_t i, float d2) {
            C[i] = blended(C[i], blendTarget(T[i], shape.tSeed), strokeWeight(d2, shape.r, shape.tone));
        });
    };
    for (int k = 0; k < shape.K; ++k)
        disk(xs[k], ys[k]);
    for (CopyOffsets const& o : copies)
        for (int k = 0; k < shape.K; ++k)
            disk(copyPoint(xs[k], k, span, o.sx0, o.sx1), copyPoint(ys[k], k, span, o.sy0, o.sy1));
}

} // namespace Pelqa::Draw::Testing
