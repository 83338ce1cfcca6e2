#include "child/RenderBoundary.h"

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/RpcLog.h"
#include "child/HostState.h"
#include "child/Reply.h"
#include "engines/common/DeepPixels.h"

#include <cstring>
#include <exception>
#include <semaphore>

namespace Pelqa::Child {

using VRPC::rpcLog;

namespace {

std::counting_semaphore<kFramesInEngine>& engineAdmission()
{
    // Never destroyed: detached render threads may still release it while the process exits.
    static auto* admission = new std::counting_semaphore<kFramesInEngine>(kFramesInEngine);
    return *admission;
}

// A received payload's buffer goes back to the channel, so that the next frame is copied into
// memory that is already mapped.
void recycle(std::unique_ptr<VRPC::Message>& request) noexcept
{
    try {
        if (const VRPC::BrokerHolder broker = VRPC::getBroker())
            broker->recyclePayload(std::move(request->data));
    } catch (...) {
        // Only a lost chance to reuse the buffer.
    }
    request.reset();
}

PlaneBuffer<uint8_t> draw8(const VRPC::RenderRequest& request, const VRPC::ParamTree& values,
                           RenderDraw draw, int32_t hostKind)
{
    // The edition reads the rows in place and draws straight into the reply. Zeroed, so that
    // an edition that misses a pixel sends black, never stale memory.
    PlaneBuffer<uint8_t> reply(sizeof(VRPC::RenderReplyHeader) + size_t(request.rowsSize));
    const RenderFrame frame{request.header, request.rows, request.stride};
    draw(frame, values, hostKind, reply.data() + sizeof(VRPC::RenderReplyHeader), request.stride);
    return reply;
}

PlaneBuffer<uint8_t> drawDeep(const VRPC::RenderRequest& request, const VRPC::ParamTree& values,
                              RenderDraw draw, int32_t hostKind)
{
    // The editions draw 8-bit channels: the deep rows go to packed 8-bit rows and the drawing
    // comes back, with the request's own alpha words.
    const int32_t w = request.header.width;
    const int32_t h = request.header.height;
    const int32_t packedStride = int32_t(VRPC::renderRowStride(w, 1));
    const size_t packedSize = size_t(packedStride) * size_t(h);
    PlaneBuffer<uint8_t> source(packedSize, PlaneBuffer<uint8_t>::Fill::Uninitialised);
    PlaneBuffer<uint8_t> drawn(packedSize);
    deepRowsTo8(request.rows, request.stride, source.data(), w, h);
    const RenderFrame frame{request.header, source.data(), packedStride};
    draw(frame, values, hostKind, drawn.data(), packedStride);
    source = {};

    // Every byte after the header is written by the conversion.
    PlaneBuffer<uint8_t> reply(sizeof(VRPC::RenderReplyHeader) + size_t(request.rowsSize),
                               PlaneBuffer<uint8_t>::Fill::Uninitialised);
    const VRPC::RenderReplyHeader header{};
    std::memcpy(reply.data(), &header, sizeof header);
    drawnRowsToDeep(drawn.data(), request.rows, reply.data() + sizeof header, request.stride, w, h);
    return reply;
}

// One direction's ratio: the engines size strokes and their counts by it, so a ratio from the
// other process must stay within what a host really renders at.
void clampRatio(int32_t& num, uint32_t& den)
{
    if (num <= 0 || den == 0) {
        num = 1;
        den = 1;
    } else if (int64_t(num) > int64_t(kSamplingLimit) * den) {
        num = kSamplingLimit;
        den = 1;
    } else if (int64_t(num) * kSamplingLimit < int64_t(den)) {
        num = 1;
        den = uint32_t(kSamplingLimit);
    }
}

} // namespace

void clampSampling(VRPC::RenderRequestHeader& header)
{
    clampRatio(header.sampleXNum, header.sampleXDen);
    clampRatio(header.sampleYNum, header.sampleYDen);
}

PlaneBuffer<uint8_t> drawRenderReply(const VRPC::Message& message, RenderDraw draw,
                                     int32_t hostKind) noexcept
{
    try {
        VRPC::RenderRequest request;
        const VRPC::RenderRequestError error = VRPC::parseRenderRequest(message, request);
        if (error != VRPC::RenderRequestError::None) {
            rpcLog("vrpc_renderer() : render request refused (%zu bytes): %s\n",
                   message.data.size(), VRPC::describe(error));
            return {};
        }
        const VRPC::RenderRequestHeader& h = request.header;
        VRPC::rpcTrace("vrpc_renderer() prm_str %d chars\nsize %dx%d sample (%d/%d,%d/%d)\n",
                       h.textLength, h.width, h.height, h.sampleXNum, int(h.sampleXDen),
                       h.sampleYNum, int(h.sampleYDen));
        VRPC::rpcTrace("params:\n%.*s\n", int(request.valuesText.size()), request.valuesText.data());

        clampSampling(request.header);
        if (h.width == 0 || h.height == 0) {
            // Nothing to draw, however long the other side: an engine would still walk its rows.
            PlaneBuffer<uint8_t> reply(sizeof(VRPC::RenderReplyHeader));
            return reply;
        }
        const VRPC::ParamTree values = VRPC::deserialize(request.valuesText);
        return h.bytesPerChannel == 1 ? draw8(request, values, draw, hostKind)
                                      : drawDeep(request, values, draw, hostKind);
    } catch (const std::exception& e) {
        rpcLog("vrpc_renderer() : render failed: %s\n", e.what());
    } catch (...) {
        rpcLog("vrpc_renderer() : render failed\n");
    }
    return {};
}

void sendRenderFailure(uint64_t waiter) noexcept
{
    try {
        const VRPC::RenderReplyHeader failed{VRPC::kRenderFailed, 0};
        sendReply(VRPC::S2M_Rendered, waiter, &failed, sizeof failed);
    } catch (const std::exception& e) {
        rpcLog("vrpc_renderer() : cannot answer a failed render: %s\n", e.what());
    }
}

void serveRenderRequest(std::unique_ptr<VRPC::Message> request, RenderDraw draw) noexcept
{
    if (!request)
        return;
    const uint64_t waiter = request->waiter;
    PlaneBuffer<uint8_t> reply;
    engineAdmission().acquire();
    // A request that waited for its turn while the channel ended is not drawn: nobody reads it.
    if (!VRPC::shutdownRequested())
        reply = drawRenderReply(*request, draw, hostKind());
    engineAdmission().release();
    // The request's frame is no longer needed: give it back before the reply is copied out.
    recycle(request);
    if (reply.size() == 0) {
        sendRenderFailure(waiter);
        return;
    }
    try {
        sendReply(VRPC::S2M_Rendered, waiter, reply.data(), reply.size());
    } catch (const std::exception& e) {
        rpcLog("vrpc_renderer() : cannot send the drawn frame: %s\n", e.what());
        reply = {};
        sendRenderFailure(waiter);
    }
}

} // namespace Pelqa::Child
