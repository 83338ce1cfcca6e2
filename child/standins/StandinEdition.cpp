// Edition used by the child programs whose engine does not exist yet: it describes two
// parameters and returns every frame unchanged.

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "child/EditionHandlers.h"
#include "child/RenderRequest.h"
#include "child/Reply.h"

#include <cstring>

namespace Pelqa::Child {

namespace {

void onParamsSetup(uint64_t waiter)
{
    Pelqa::VRPC::ParamTree tree;
    Pelqa::VRPC::addSliderParam(tree, 1, "Amount", 50, 50, 0, 100, 0);
    Pelqa::VRPC::addCheckboxParam(tree, 2, "Enabled", true, true, 0);
    sendReply(Pelqa::VRPC::S2M_ParamStr, waiter, Pelqa::VRPC::serialize(tree));
}

std::string onParamChanged(int32_t, const std::string&, int32_t)
{
    return {};
}

std::string onUpdateUI(const std::string&)
{
    return {};
}

void copyFrame(std::unique_ptr<Pelqa::VRPC::Message> message)
{
    const uint64_t waiter = message->waiter;
    RenderRequest request;
    if (parseRenderRequest(*message, request) != RenderRequestError::None) {
        sendRenderFailure(waiter);
        return;
    }
    RenderReply reply(request);
    // Request and reply rows share one stride, so the frame is one block.
    if (request.rowsSize > 0)
        std::memcpy(reply.rows(), request.rows, size_t(request.rowsSize));
    message.reset();
    sendRenderReply(waiter, reply);
}

} // namespace

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{&onParamsSetup, &onParamChanged, &onUpdateUI, &copyFrame};
    return handlers;
}

} // namespace Pelqa::Child
