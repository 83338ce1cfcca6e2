#pragma once
// The Artistic child program's render thread body: one M2S_Render request in, one
// S2M_Rendered reply out.

#include "engines/artistic/ArtisticParams.h"

#include <cstdint>
#include <memory>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {
struct RenderRequest;
class RenderReply;
}

namespace Pelqa::Artistic {

// Owns the request; always answers it: the drawn frame with status 0, or status 1 and no rows
// for a request whose sizes do not add up or a render that failed (the master waits for an
// answer without a deadline). Never throws.
void vrpc_renderer(std::unique_ptr<VRPC::Message> request);

// The values a frame is drawn with: those of the values text, or, when the host kind is 0 and
// a built-in preset is chosen, that preset's variant for the frame's size class.
GrafelArtistic_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height,
                                     int32_t hostKind);

// Draws a checked request into the reply's rows. Rows of 2 bytes per channel (the After Effects
// 16-bit range 0..32768) are converted to 8 bits for the engine and back.
void renderRequest(const Child::RenderRequest& request, Child::RenderReply& reply, int32_t hostKind);

} // namespace Pelqa::Artistic
