#include "engines/draw/DrawRenderer.h"

#include "engines/draw/DrawCalc.h"
#include "engines/draw/DrawPresets.h"
#include "engines/draw/filter/FilterDraw.h"

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/RpcLog.h"
#include "child/HostState.h"
#include "child/RenderRequest.h"
#include "child/Reply.h"

#include <QtGlobal>

#include <exception>
#include <mutex>
#include <vector>

namespace Pelqa::Draw {

GrafelDraw_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind)
{
    const GrafelDraw_paramsUi fromText = readParamsUi(values);
    // Hosts of kind 1 and 2 apply presets themselves and send their values.
    if (hostKind != 0)
        return fromText;
    const int32_t p = Params::getIntValue(values, kPresetId);
    const GrafelDraw_paramsUi* preset = Params::presetVariant(presetList(), p, Child::resolutionClass(width, height));
    return preset ? *preset : fromText;
}

void drawFrame(int32_t width, int32_t height, const uint8_t* rows, int32_t stride, const Params::Tree& values,
               int32_t hostKind, uint8_t* out, int32_t outStride)
{
    const GrafelDraw_paramsCalc calc = makeParamsCalc(renderParams(values, width, height, hostKind));
    FilterDraw({width, height}, rows, stride, out, outStride, calc);
}

namespace {

// Deep After Effects channels run from 0 to 32768.
constexpr uint32_t kDeepMax = 32768;

void deepTo8(const uint8_t* deep, int32_t deepStride, uint8_t* packed, int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = deep + int64_t(y) * deepStride;
        uint8_t* o = packed + int64_t(y) * 4 * width;
        for (int32_t i = 0; i < 4 * width; ++i) {
            uint32_t v = uint32_t(in[2 * i]) | uint32_t(in[2 * i + 1]) << 8;
            v = v > kDeepMax ? kDeepMax : v;
            o[i] = uint8_t((v * 255 + kDeepMax / 2) / kDeepMax);
        }
    }
}

// Colour channels back to the deep range; alpha words are copied from the request unchanged.
void eightToDeep(const uint8_t* packed, const uint8_t* deepSource, int32_t deepStride, uint8_t* deep,
                 int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = packed + int64_t(y) * 4 * width;
        const uint8_t* src = deepSource + int64_t(y) * deepStride;
        uint8_t* o = deep + int64_t(y) * deepStride;
        for (int32_t i = 0; i < 4 * width; ++i) {
            if (i % 4 == 0) {
                o[2 * i] = src[2 * i];
                o[2 * i + 1] = src[2 * i + 1];
                continue;
            }
            const uint16_t v = uint16_t((uint32_t(in[i]) * kDeepMax + 127) / 255);
            o[2 * i] = uint8_t(v & 0xff);
            o[2 * i + 1] = uint8_t(v >> 8);
        }
    }
}

void renderRequest(const Child::RenderRequest& request, Child::RenderReply& reply, int32_t hostKind)
{
    const Child::RenderRequestHeader& h = request.header;
    const Params::Tree values = VRPC::deserialize(request.valuesText);
    if (h.bytesPerChannel == 1) {
        drawFrame(h.width, h.height, request.rows, request.stride, values, hostKind, reply.rows(), reply.stride());
        return;
    }
    // The engine only knows 8-bit channels.
    const int32_t packedStride = 4 * h.width;
    std::vector<uint8_t> source(size_t(packedStride) * size_t(h.height));
    std::vector<uint8_t> drawn(source.size());
    deepTo8(request.rows, request.stride, source.data(), h.width, h.height);
    drawFrame(h.width, h.height, source.data(), packedStride, values, hostKind, drawn.data(), packedStride);
    eightToDeep(drawn.data(), request.rows, request.stride, reply.rows(), h.width, h.height);
}

// The engine's per-frame timing line belongs in the application log, which the engine itself
// cannot reach (it has no Qt).
void writeTimingLine(const char* line)
{
    qDebug("%s", line);
}

void installTimingSink()
{
    static std::once_flag once;
    std::call_once(once, [] { setDrawTimingSink(&writeTimingLine); });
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

} // namespace Pelqa::Draw
