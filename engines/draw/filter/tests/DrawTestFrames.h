#pragma once
// Frames and engine records for the Draw filter's tests.

#include "engines/common/tests/ArgbTestFrames.h"
#include "engines/draw/filter/FilterDraw.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Pelqa::DrawTest {

using Testing::flatFrame;
using Testing::Frame;
using Testing::texturedFrame;

inline Frame draw(Frame const& src, GrafelDraw_paramsCalc const& c)
{
    Frame dst{src.width, src.height, std::vector<unsigned char>(src.pixels.size(), 0)};
    FilterDraw({src.width, src.height}, src.data(), src.stride(), dst.data(), dst.stride(), c);
    return dst;
}

// The record without any stroke and without post-processing: the bare canvas comes out.
inline GrafelDraw_paramsCalc noStrokes(bool blackWhite)
{
    GrafelDraw_paramsCalc c;
    c.blackWhite = blackWhite;
    c.simpleCount = 0;
    c.complexCount = 0;
    c.shadingCount = 0;
    c.postProcessing = false;
    return c;
}

} // namespace Pelqa::DrawTest
