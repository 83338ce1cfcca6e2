// Edition of the test child program: its answers echo what the dispatcher handed over, and its
// values texts can ask it to be slow or to fail, so that the tests see the dispatcher's work
// from outside.
//
// Values texts understood by the renderer: "sleep <ms>" delays the render, "throw" throws before
// replying; any other text renders the frame with every byte inverted.

#include "channel/Message.h"
#include "child/EditionHandlers.h"
#include "child/HostState.h"
#include "child/RenderRequest.h"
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

void invertFrame(std::unique_ptr<Pelqa::VRPC::Message> message)
{
    const uint64_t waiter = message->waiter;
    RenderRequest request;
    if (parseRenderRequest(*message, request) != RenderRequestError::None)
        throw std::logic_error("the render thread passed a bad request");
    const std::string values(request.valuesText);
    if (values == "throw")
        throw std::runtime_error("render failed");
    if (values.rfind("sleep ", 0) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(values.substr(6))));

    RenderReply reply(request);
    for (int64_t i = 0; i < request.rowsSize; ++i)
        reply.rows()[i] = uint8_t(~request.rows[i]);
    message.reset();
    sendRenderReply(waiter, reply);
}

} // namespace

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{&onParamsSetup, &onParamChanged, &onUpdateUI,
                                          &invertFrame};
    return handlers;
}

} // namespace Pelqa::Child
