// The render command: the input layer's pixels, the host's sampling and time and the current
// parameter values go to the child in one render request, and the drawn rows of its reply are
// copied into the output world, both straight through the channel's slots. Host worlds already hold A, R, G, B pixels top row first (16-bit
// channels in 0..32768 for deep worlds), the child's layout, so rows travel unconverted.

#include "channel/Message.h"
#include "channel/PumpHeader.h"
#include "channel/RenderWire.h"
#include "channel/RpcLog.h"
#include "plugins/aftereffects/AEPlugin.h"
#include "plugins/aftereffects/Connection.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/master/RequestDeadlines.h"
#include "plugins/aftereffects/ParamIdTable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Pelqa::AE {

namespace {

struct WorldView {
    uint8_t* base = nullptr;
    int64_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool deep = false;
    int64_t rowSize() const { return int64_t(width) * (deep ? 8 : 4); }
};

// What the bridge needs of a world; empty text when it can be used, else why not.
std::string viewWorld(AEPlugin& plugin, PF_EffectWorld* world, WorldView& view)
{
    if (!world)
        return "no world";
    view.deep = (world->world_flags & PF_WorldFlag_DEEP) != 0;
    view.width = world->width;
    view.height = world->height;
    view.rowBytes = world->rowbytes;
    if (view.width <= 0 || view.height <= 0)
        return "an empty world";
    // Rows must hold the pixels they claim, or we would read or write past them.
    if (view.rowBytes < view.rowSize())
        return "rows shorter than the width";
    // Each accessor answers only for its own depth (the 8-bit one gives a deep world none).
    const PF_UtilCallbacks* utils = plugin.in_data->utils;
    PF_Err err = PF_Err_BAD_CALLBACK_PARAM;
    if (view.deep) {
        PF_Pixel16* pixels = nullptr;
        if (utils && utils->get_pixel_data16)
            err = utils->get_pixel_data16(world, nullptr, &pixels);
        view.base = reinterpret_cast<uint8_t*>(pixels);
    } else {
        PF_Pixel8* pixels = nullptr;
        if (utils && utils->get_pixel_data8)
            err = utils->get_pixel_data8(world, nullptr, &pixels);
        view.base = reinterpret_cast<uint8_t*>(pixels);
    }
    if (err != PF_Err_NONE || !view.base)
        return "no pixels";
    return {};
}

// Height rows of rowSize bytes; one block copy when both sides are contiguous.
void copyRows(uint8_t* dst, int64_t dstStride, const uint8_t* src, int64_t srcStride, int64_t rowSize,
              int32_t height)
{
    if (dstStride == rowSize && srcStride == rowSize) {
        std::memcpy(dst, src, size_t(rowSize * height));
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(dst + y * dstStride, src + y * srcStride, size_t(rowSize));
}

// A zero denominator would make the child divide by zero; the host means full size.
void sampling(const PF_RationalScale& scale, int32_t& num, uint32_t& den)
{
    if (scale.den == 0) {
        num = 1;
        den = 1;
    } else {
        num = scale.num;
        den = scale.den;
    }
}

} // namespace

PF_Err CmdRender(AEPlugin& plugin)
{
    if (!plugin.params || !plugin.params[0])
        return failCommand(plugin, "The host gave no input layer");
    WorldView in, out;
    if (const std::string why = viewWorld(plugin, &plugin.params[0]->u.ld, in); !why.empty())
        return failCommand(plugin, "Unusable input layer: " + why);
    if (const std::string why = viewWorld(plugin, plugin.output, out); !why.empty())
        return failCommand(plugin, "Unusable output: " + why);
    if (out.width != in.width || out.height != in.height || out.deep != in.deep)
        return failCommand(plugin, "The output differs from the input layer in size or depth");

    const ParamIdTablePtr table = rebuildParamIdTable(plugin);
    if (table->ids.empty())
        return failCommand(plugin, "The drawing process did not describe its parameters");
    const PF_InData& id = *plugin.in_data;
    const int32_t pixelSize = in.deep ? 8 : 4;
    VRPC::rpcTrace("CmdRender(): %dx%d (%d), sample (%d/%u,%d/%u), p_count = %d, time %d/%d\n", in.width,
                   in.height, in.deep ? 2 : 1, id.downsample_x.num, id.downsample_x.den, id.downsample_y.num,
                   id.downsample_y.den, table->count, id.current_time, id.time_step);

    const std::string values = collectParamValues(plugin, *table);
    VRPC::RenderRequestHeader header;
    header.width = in.width;
    header.height = in.height;
    sampling(id.downsample_x, header.sampleXNum, header.sampleXDen);
    sampling(id.downsample_y, header.sampleYNum, header.sampleYDen);
    header.time = id.current_time;
    header.timeStep = id.time_step;
    header.paramCount = uint8_t(id.num_params);
    header.bytesPerChannel = in.deep ? 2 : 1;
    const int64_t total = VRPC::renderRequestSize(header, values);
    const int64_t rowsSize = in.rowSize() * in.height;
    VRPC::rpcTrace("data.size = %d + %d + %d * %d * %d = %lld\n", int(sizeof header), int(values.size()), in.width,
                   in.height, pixelSize, static_cast<long long>(total));
    if (total < 0 || total > VRPC::MAX_PAYLOAD)
        throw std::runtime_error("send_message_sync -- too big data");

    // The input rows are written straight into the outgoing slot and the drawn rows copied
    // straight out of the incoming one into the output world: the frame crosses the plug-in
    // without a buffer of its own.
    const VRPC::PayloadWriter write = [&](uint8_t* payload) {
        uint8_t* rows = VRPC::writeRenderRequest(header, values, payload);
        copyRows(rows, in.rowSize(), in.base, in.rowBytes, in.rowSize(), in.height);
    };
    VRPC::RenderReplyView drawn;
    const VRPC::ReplyReader read = [&](const VRPC::Message& answer, const uint8_t* payload) {
        drawn = VRPC::readRenderReply(answer.type, payload, size_t(std::max(answer.size, 0)), rowsSize);
        // Only a whole frame of the right size is written; the output stays untouched otherwise.
        if (drawn.error == VRPC::RenderReplyError::None)
            copyRows(out.base, out.rowBytes, drawn.rows, out.rowSize(), out.rowSize(), out.height);
        // The rows lie in the slot, which the channel reuses once this returns.
        drawn.rows = nullptr;
    };

    VRPC::Message reply;
    // A host that no longer wants the frame (the user scrubbed on) says so through abort: the
    // wait ends then and the child's late answer is dropped.
    bool aborted = false;
    const auto abort = plugin.in_data->inter.abort;
    const PF_ProgPtr effect = plugin.in_data->effect_ref;
    VRPC::send_request(connectionBroker(), VRPC::M2S_Render, int32_t(total), write, read, reply,
                       VRPC::renderDeadline(total), [&] { return aborted = abort && abort(effect) != PF_Err_NONE; });
    if (aborted)
        return PF_Interrupt_CANCEL;
    if (reply.type == VRPC::Msg_None)
        drawn = VRPC::RenderReplyView{};

    switch (drawn.error) {
    case VRPC::RenderReplyError::None: break;
    case VRPC::RenderReplyError::NoReply:
        return failCommand(plugin, "The connection to the drawing process has ended");
    case VRPC::RenderReplyError::WrongType:
    case VRPC::RenderReplyError::ShortHeader:
        return failCommand(plugin, "The drawing process sent a malformed answer");
    case VRPC::RenderReplyError::NotDrawn:
        // The child's status is its own number, not one of the host's error codes.
        return failCommand(plugin, "The drawing process could not draw this frame (status " +
                                       std::to_string(drawn.status) + ")");
    case VRPC::RenderReplyError::WrongSize:
        return failCommand(plugin, "The drawing process answered with a frame of the wrong size");
    }
    return PF_Err_NONE;
}

} // namespace Pelqa::AE
