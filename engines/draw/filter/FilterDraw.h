#pragma once
// The Draw drawing engine: one 8-bit A, R, G, B frame in, the same frame redrawn as a pencil
// drawing of traced simple, complex and shading strokes out.

#include "engines/common/Geometry.h"
#include "engines/common/TimingLine.h"
#include "engines/draw/filter/GrafelDraw_paramsCalc.h"

#include <cstdint>

namespace Pelqa::DataStorage {
class ProgressData;
}

namespace Pelqa {

// Draws src (size.width x size.height pixels, A, R, G, B bytes, rows srcStride bytes apart)
// into dst (same layout, rows dstStride bytes apart), every pixel's four bytes: alpha is the
// source's, R, G, B the drawing. Only the first 4 * width bytes of each row are touched.
// progress is accepted for the engines' common form and not used. Returns true; allocation
// failures propagate as exceptions. Thread-safe: several frames may be drawn at once. The drawing
// depends on the frame and the values only: the same bytes with any number of workers, on every
// run.
bool FilterDraw(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                unsigned char* dst, int dstStride, GrafelDraw_paramsCalc const& c,
                DataStorage::ProgressData* progress = nullptr);

// How many strokes of each family a frame of width x height gets, and the longest stroke in
// points: the record's counts times the frame scale sqrt(width * height) / 1800, rounded.
struct StrokeBudget {
    int32_t simple = 0;
    int32_t complex = 0;
    int32_t shading = 0;
    int32_t maxPoints = 0;
};
StrokeBudget strokeBudget(int width, int height, GrafelDraw_paramsCalc const& c);

// Per-frame timing line ("FilterDraw: total ...ms, init ..."), off by default; on when the
// environment variable PELQA_DRAW_TIMING is 1 at start-up. The line goes where setTimingSink
// says.
extern TimingSwitch drawTimingLog;

} // namespace Pelqa
