#pragma once
// What one frame is drawn with: the user-interface values converted into the engine record for
// the frame's size and the host's sampling, the record's scale and the sampling step.

#include "engines/classic/ClassicParams.h"
#include "engines/classic/filter/GrafelClassic_paramsCalc.h"
#include "engines/common/Geometry.h"

#include <cstdint>

namespace Pelqa::Classic {

// The fraction of full resolution the host renders at along one axis (1/2 for a half-size proxy).
struct SamplingRatio {
    int32_t num = 1;
    uint32_t den = 1;
};

// num / den; a ratio that cannot be one (numerator 0 or below, denominator 0) counts as 1/1.
double samplingFactor(SamplingRatio ratio);

// The work size for a simplicity factor f (1..4): the frame divided by f, truncated, each side
// at least 1 so that frames smaller than f still draw.
Detail::SizeT<int32_t> workSize(int32_t width, int32_t height, float f);

struct ClassicFrame {
    GrafelClassic_paramsCalc calc;
    float scale = 1.0f;               // the work image's diagonal / 2200
    Detail::PointT<int32_t> step;     // pixels of the full-resolution frame per delivered pixel
};

// The record for a frame of width x height. Every UI value is first held inside its range (the
// direction is taken modulo half a turn), so no host value can push counts, widths or loop
// bounds beyond what the table allows. Lengths, widths and blur scale with the work image as
// delivered; the stroke count also grows with the sampling, so a proxy keeps the density of
// the full frame.
ClassicFrame makeParamsCalc(const GrafelClassic_paramsUi& ui, int32_t width, int32_t height,
                            SamplingRatio sampleX, SamplingRatio sampleY);

// time / timeStep in 64 bits, truncated; a time step of 0 counts as 1.
int64_t frameNumber(int32_t time, int32_t timeStep);

} // namespace Pelqa::Classic
