#pragma once
// The Classic edition's drawing of one render request. The child core's render boundary does
// everything around it.

#include "engines/classic/ClassicParams.h"

#include <cstdint>

namespace Pelqa::Child {
struct RenderFrame;
}

namespace Pelqa::Classic {

// Draws the frame with FilterClassic (a RenderDraw of the child core). Throws on failure.
void vrpc_renderer(const Child::RenderFrame& frame, const Params::Tree& values, int32_t hostKind,
                   uint8_t* out, int32_t outStride);

} // namespace Pelqa::Classic
