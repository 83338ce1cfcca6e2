#pragma once
// The Esquisse edition's drawing of one render request: the values a frame is drawn with, and
// the drawing itself. The child core's render boundary does everything around it.

#include "engines/draw/DrawParams.h"

#include <cstdint>

namespace Pelqa::Child {
struct RenderFrame;
}

namespace Pelqa::Draw {

// Draws the frame with FilterDraw (a RenderDraw of the child core). Throws on failure.
void vrpc_renderer(const Child::RenderFrame& frame, const Params::Tree& values, int32_t hostKind,
                   uint8_t* out, int32_t outStride);

// The values a frame is drawn with: those of the values text, or, when the host kind is 0 and
// a built-in preset is chosen, that preset's variant for the frame's size class.
GrafelDraw_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind);

} // namespace Pelqa::Draw
