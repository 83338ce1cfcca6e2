// The stand-in edition that tests and benchmarks run the child core with, so that they measure the
// channel and the child without an engine: it describes two parameters and returns every frame
// unchanged (a deep frame at 8-bit precision, alpha exact).

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "child/EditionHandlers.h"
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

void copyFrame(const RenderFrame& frame, const Pelqa::VRPC::ParamTree&, int32_t, uint8_t* out,
               int32_t outStride)
{
    const size_t rowBytes = size_t(frame.header.width) * 4;
    for (int32_t y = 0; y < frame.header.height; ++y)
        std::memcpy(out + int64_t(y) * outStride, frame.rows + int64_t(y) * frame.stride, rowBytes);
}

} // namespace

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{&onParamsSetup, &onParamChanged, &onUpdateUI, &copyFrame};
    return handlers;
}

} // namespace Pelqa::Child
