#include "engines/artistic/ArtisticRenderer.h"

#include "engines/artistic/ArtisticCalc.h"
#include "engines/artistic/ArtisticPresets.h"
#include "engines/artistic/DeepPixels.h"
#include "engines/artistic/filter/FilterArtistic.h"

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/RpcLog.h"
#include "child/HostState.h"
#include "child/RenderRequest.h"

#include <QtGlobal>

#include <exception>
#include <mutex>
#include <vector>

namespace Pelqa::Artistic {

GrafelArtistic_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind)
{
    return Params::renderParamsUi(paramTable(), presetList(), values, width, height, hostKind);
}

void renderRequest(const Child::RenderRequest& request, Child::RenderReply& reply, int32_t hostKind)
{
    const Child::RenderRequestHeader& h = request.header;
    const Params::Tree values = VRPC::deserialize(request.valuesText);
    const GrafelArtistic_paramsUi ui = renderParams(values, h.width, h.height, hostKind);
    const GrafelArtistic_paramsCalc calc =
        makeParamsCalc(ui, h.width, h.height, {h.sampleXNum, h.sampleXDen}, {h.sampleYNum, h.sampleYDen});
    const Detail::SizeT<int> size{h.width, h.height};

    if (h.bytesPerChannel == 1) {
        // The engine reads the rows in place and draws straight into the reply.
        FilterArtistic(size, request.rows, request.stride, reply.rows(), reply.stride(), 0, calc);
        return;
    }
    // The engine only knows 8-bit channels and contiguous rows.
    const int32_t packedStride = 4 * h.width;
    std::vector<uint8_t> source(size_t(packedStride) * size_t(h.height));
    std::vector<uint8_t> drawn(source.size());
    deepRowsTo8(request.rows, request.stride, source.data(), h.width, h.height);
    FilterArtistic(size, source.data(), packedStride, drawn.data(), packedStride, 0, calc);
    eightRowsToDeep(drawn.data(), reply.rows(), reply.stride(), h.width, h.height);
}

namespace {

// The engine's per-frame timing line belongs in the application log, which the engine itself
// cannot reach (it has no Qt).
void writeTimingLine(const char* line)
{
    qDebug("%s", line);
}

void installTimingSink()
{
    static std::once_flag once;
    std::call_once(once, [] { setArtisticTimingSink(&writeTimingLine); });
}

void refuse(uint64_t waiter) noexcept
{
    try {
        if (!Child::renderReplySent())
            Child::sendRenderFailure(waiter);
    } catch (const std::exception& e) {
        VRPC::rpcLog("vrpc_renderer() : cannot answer: %s\n", e.what());
    }
}

} // namespace

void vrpc_renderer(std::unique_ptr<VRPC::Message> message)
{
    const uint64_t waiter = message ? message->waiter : 0;
    try {
        if (!message)
            return;
        Child::resetRenderReplySent();
        installTimingSink();
        Child::RenderRequest request;
        const Child::RenderRequestError error = Child::parseRenderRequest(*message, request);
        if (error != Child::RenderRequestError::None) {
            VRPC::rpcLog("vrpc_renderer() : request refused: %s\n", Child::describe(error));
            refuse(waiter);
            return;
        }
        const Child::RenderRequestHeader& h = request.header;
        VRPC::rpcTrace("vrpc_renderer() prm_str %d chars\nsize %dx%d sample (%d/%d,%d/%d)\n",
                       h.textLength, h.width, h.height, h.sampleXNum, int(h.sampleXDen),
                       h.sampleYNum, int(h.sampleYDen));
        VRPC::rpcTrace("params:\n%.*s\n", int(request.valuesText.size()), request.valuesText.data());

        Child::RenderReply reply(request);
        renderRequest(request, reply, Child::hostKind());
        // The request's frame is no longer needed: free it before the reply is copied out.
        message.reset();
        Child::sendRenderReply(waiter, reply);
    } catch (const std::exception& e) {
        VRPC::rpcLog("vrpc_renderer() : render failed: %s\n", e.what());
        refuse(waiter);
    } catch (...) {
        VRPC::rpcLog("vrpc_renderer() : render failed\n");
        refuse(waiter);
    }
}

} // namespace Pelqa::Artistic
