#pragma once
// The complex and shading strokes of a frame, traced on every worker and drawn exactly as if
// one after another in the order of their indices (StrokeQueue.h): the drawing depends on the
// frame and the values only, never on the number of workers or their timing. Each stroke draws
// its own random values (StrokeDraws). Their canvas blends are recorded in that order for
// StrokeBlends::paint.

#include "engines/draw/filter/StrokeBlends.h"
#include "engines/draw/filter/StrokeTracer.h"

#include <cstdint>

namespace Pelqa::Draw {

// `count` complex strokes: each counts its coverage in U as it commits; C (the canvas, only
// read) must hold no blend where U is 0.
void drawComplexStrokes(StrokePlanes const& planes, StrokeFamily const& family, int32_t count, int32_t* U,
                        float const* C, StrokeBlends& blends);

// `count` shading strokes from the start points (startX[i], startY[i]), on the finished coverage
// U and canvas C (only read): each sees the canvas at its start as the strokes before it left it.
void drawShadingStrokes(StrokePlanes const& planes, StrokeFamily const& family, int32_t count,
                        int32_t const* startX, int32_t const* startY, int32_t const* U, float const* C,
                        StrokeBlends& blends);

} // namespace Pelqa::Draw
