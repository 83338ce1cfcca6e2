#pragma once
// What each edition (Artistic, Esquisse, Classic) plugs into the shared child program.
// The dispatcher is the same in every child program; the edition library linked into the
// program defines editionHandlers().

#include <cstdint>
#include <memory>
#include <string>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {

struct EditionHandlers {
    // Builds the parameter description text and sends it itself as S2M_ParamStr with
    // reply_to = waiter.
    void (*onParamsSetup)(uint64_t waiter);
    // Returns the change text to send back (may be empty).
    std::string (*onParamChanged)(int32_t id, const std::string& values, int32_t resolutionClass);
    // Returns the change text to send back (empty in every edition).
    std::string (*onUpdateUI)(const std::string& values);
    // Owns the render request from now on; renders and sends S2M_Rendered with
    // reply_to = the request's waiter.
    void (*vrpc_renderer)(std::unique_ptr<Pelqa::VRPC::Message> request);
};

// Defined by the edition library that the child program links.
const EditionHandlers& editionHandlers();

} // namespace Pelqa::Child
