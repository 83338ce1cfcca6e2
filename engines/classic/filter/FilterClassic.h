#pragma once
// The Classic drawing engine: one 8-bit A, R, G, B frame in, the same frame redrawn as pencil
// hatching out.

#include "engines/classic/filter/GrafelClassic_paramsCalc.h"
#include "engines/common/Geometry.h"
#include "engines/common/TimingLine.h"

#include <cstdint>

namespace Pelqa::DataStorage {
class ProgressData;
}

namespace Pelqa {

// Draws the frame src (size.width x size.height pixels, A, R, G, B bytes, rows srcStride bytes
// apart) into dst (same layout, rows dstStride bytes apart): alpha is copied, R, G, B are the
// drawing. frameNumber moves the start pixels of the strokes beyond the grade's share; scale
// is the work image's diagonal / 2200; of step only y is read (it shifts the frame-size
// repaint of the strokes). The seventh argument is not read. Thread-safe: several frames may
// be drawn at once. Returns false only when progress is given and its cancel flag stops the
// drawing (dst then holds what was written so far); true otherwise. Allocation failures
// propagate as exceptions.
bool FilterClassic(Detail::SizeT<int> const& size, int64_t frameNumber, unsigned char const* src,
                   int srcStride, unsigned char* dst, int dstStride, int,
                   GrafelClassic_paramsCalc const& params, float scale,
                   Detail::PointT<int> const& step, DataStorage::ProgressData* progress = nullptr);

// Per-frame timing line ("FilterClassic: total ...ms, init ..."), off by default. It starts on
// when the environment variable PELQA_CLASSIC_TIMING is set to 1 at start-up; the line goes
// where setTimingSink says.
extern TimingSwitch classicTimingLog;

// The stroke count the filter draws for a record's planned count on a work image of
// workPixels pixels: the count truncated, none for a count that is not a number, and at most
// kMaxStrokesPerPixel per pixel (a sampling far below 1/4 asks for more strokes than the
// frame can show).
inline constexpr int64_t kMaxStrokesPerPixel = 64;
int32_t classicStrokeCount(float planned, int64_t workPixels);

} // namespace Pelqa
