#pragma once
// The Esquisse child program's render thread body: one M2S_Render request in, one S2M_Rendered
// reply out.

#include "engines/draw/DrawParams.h"

#include <cstdint>
#include <memory>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Draw {

// Owns the request; always answers it: the drawn frame with status 0, or status 1 and no rows
// for a request whose sizes do not add up or a render that failed. Never throws.
void vrpc_renderer(std::unique_ptr<VRPC::Message> request);

// The values a frame is drawn with: those of the values text, or, when the host kind is 0 and
// a built-in preset is chosen, that preset's variant for the frame's size class.
GrafelDraw_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind);

// Draws a frame of 8-bit A, R, G, B rows (width x height) with the values of a values text into
// out (same layout), every pixel.
void drawFrame(int32_t width, int32_t height, const uint8_t* rows, int32_t stride, const Params::Tree& values,
               int32_t hostKind, uint8_t* out, int32_t outStride);

} // namespace Pelqa::Draw
