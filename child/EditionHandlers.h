#pragma once
// The handlers the shared dispatcher calls for the edition a child program is built with. The
// dispatcher is the same in every child program; an edition (Artistic, Esquisse, Classic) is
// declared once as a Child::Edition (child/Edition.h), and pelqa_add_child_program makes its
// EditionCore the program's editionHandlers(). Test and stand-in editions list their own.
//
// Everything around the handlers is the core's: the core answers every request exactly once,
// also when a handler throws (an empty answer, or render status 1), so a handler simply throws
// on failure. The drawing receives a checked request (sizes add up, 8-bit A, R, G, B rows even
// for a deep request), the parsed values text and the host kind, and draws every pixel of the
// frame into `out`.

#include "child/RenderBoundary.h"

#include <cstdint>
#include <string>

namespace Pelqa::Child {

struct EditionHandlers {
    // Builds the parameter description text and sends it itself as S2M_ParamStr with
    // reply_to = waiter.
    void (*onParamsSetup)(uint64_t waiter);
    // Returns the change text to send back (may be empty).
    std::string (*onParamChanged)(int32_t id, const std::string& values, int32_t resolutionClass);
    // Returns the change text to send back (empty in every edition).
    std::string (*onUpdateUI)(const std::string& values);
    // Draws one frame of a render request; the core does the rest (see RenderDraw).
    RenderDraw vrpc_renderer;
};

// Defined once per child program (see pelqa_add_child_program).
const EditionHandlers& editionHandlers();

} // namespace Pelqa::Child
