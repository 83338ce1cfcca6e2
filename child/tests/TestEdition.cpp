// Edition of the test child program: its answers echo what the dispatcher handed over, and its
// values texts can ask it to be slow or to fail, so that the tests see the dispatcher's work
// from outside.
//
// Values texts understood by the renderer (read as parameter trees): "sleep <ms>" delays the
// render, "throw" throws before drawing; any other text draws the frame with every byte inverted.

#include "channel/Message.h"
#include "child/EditionHandlers.h"
#include "child/HostState.h"
#include "child/Reply.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace Pelqa::Child {

namespace {

void onParamsSetup(uint64_t waiter)
{
    sendReply(Pelqa::VRPC::S2M_ParamStr, waiter, std::string_view("test edition"));
}

std::string onParamChanged(int32_t id, const std::string& values, int32_t resolution)
{
    if (values == "throw")
        throw std::runtime_error("parameter change failed");
    return "id " + std::to_string(id) + " class " + std::to_string(resolution) + " values " +
           values + " host " + std::to_string(hostKind());
}

std::string onUpdateUI(const std::string& values)
{
    if (values == "throw")
        throw std::runtime_error("interface update failed");
    return "ui " + values;
}

void invertFrame(const RenderFrame& frame, const Pelqa::VRPC::ParamTree& values, int32_t,
                 uint8_t* out, int32_t outStride)
{
    if (values.count("throw"))
        throw std::runtime_error("render failed");
    if (const auto ms = values.get_optional<int>("sleep"))
        std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
    for (int32_t y = 0; y < frame.header.height; ++y) {
        const uint8_t* in = frame.rows + int64_t(y) * frame.stride;
        uint8_t* o = out + int64_t(y) * outStride;
        for (int32_t i = 0; i < 4 * frame.header.width; ++i)
            o[i] = uint8_t(~in[i]);
    }
}

} // namespace

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{&onParamsSetup, &onParamChanged, &onUpdateUI,
                                          &invertFrame};
    return handlers;
}

} // namespace Pelqa::Child
