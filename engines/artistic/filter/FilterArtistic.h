#pragma once
// The Artistic drawing engine: one 8-bit A, R, G, B frame in, the same frame redrawn as a
// pencil drawing of traced strokes out.

#include "engines/artistic/filter/GrafelArtistic_paramsCalc.h"
#include "engines/common/Geometry.h"
#include "engines/common/TimingLine.h"

namespace Pelqa::DataStorage {
class ProgressData;
}

namespace Pelqa {

// Draws the frame src (size.width x size.height pixels, A, R, G, B bytes, rows srcStride bytes
// apart) into dst (same layout, rows dstStride bytes apart): alpha is copied, R, G, B are the
// drawing. The sixth argument is not read. Thread-safe: several frames may be drawn at once.
// Returns false, leaving dst untouched, only when progress is given and its cancel flag is
// found set between two stages; true otherwise. Allocation failures propagate as exceptions.
bool FilterArtistic(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                    unsigned char* dst, int dstStride, int,
                    GrafelArtistic_paramsCalc const& params,
                    DataStorage::ProgressData* progress = nullptr);

// Per-frame timing line ("FilterArtistic: total ...ms, init ..."), off by default. It starts on
// when the environment variable PELQA_ARTISTIC_TIMING is set to 1 at start-up; the line goes
// where setTimingSink says.
extern TimingSwitch artisticTimingLog;

} // namespace Pelqa
