#pragma once
// The engine record of one frame: the user-interface values converted into work-image pixels,
// radians and strengths for the frame's size and the host's sampling.

#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/filter/GrafelArtistic_paramsCalc.h"

#include <cstdint>

namespace Pelqa::Artistic {

// The fraction of full resolution the host renders at along one axis (1/2 for a half-size proxy).
struct SamplingRatio {
    int32_t num = 1;
    uint32_t den = 1;
};

// num / den; a ratio that cannot be one (numerator 0 or below, denominator 0) counts as 1/1.
double samplingFactor(SamplingRatio ratio);

// The frame's work size for a simplicity: the frame divided by the scale 1..4, truncated.
struct WorkSize {
    int32_t width;
    int32_t height;
};
WorkSize workSize(int32_t width, int32_t height, float scale);

// The record for a frame of width x height. Every UI value is first held inside its range (the
// angle is taken modulo 360 degrees), so no host value can push counts or radii beyond what the
// table allows; stroke counts scale with the full-resolution picture's diagonal, lengths and
// widths with the actual work image.
GrafelArtistic_paramsCalc makeParamsCalc(const GrafelArtistic_paramsUi& ui, int32_t width, int32_t height,
                                         SamplingRatio sampleX, SamplingRatio sampleY);

} // namespace Pelqa::Artistic
