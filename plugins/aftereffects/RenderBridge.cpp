// The render command: the input layer's pixels, the host's sampling and time and the current
// parameter values go to the child in one render request, and the drawn rows of its reply are
// copied into the output world, both straight through the channel's slots. Host worlds already
// hold A, R, G, B pixels top row first (16-bit channels in 0..32768 for deep worlds), the child's
// layout, so rows travel unconverted as long as they fit into one message.

#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "channel/RpcLog.h"
#include "engines/common/DeepPixels.h"
#include "plugins/aftereffects/AEPlugin.h"
#include "plugins/aftereffects/Connection.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/master/RequestDeadlines.h"
#include "plugins/aftereffects/ParamIdTable.h"

#include <algorithm>
#include <cstring>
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

// A deep world's rows as 8-bit rows of 4 x width bytes each, converted as the child converts them.
// On the host's thread: one pass of about a tenth of a second over a 6K frame, whose drawing
// takes the child tens of seconds.
void deepRowsTo8(const WorldView& in, uint8_t* rows)
{
    const size_t channels = size_t(in.width) * 4;
    for (int32_t y = 0; y < in.height; ++y)
        deepRowTo8(in.base + y * in.rowBytes, rows + y * channels, channels);
}

// Drawn 8-bit rows back into a deep output world, each pixel's alpha taken whole from the input
// world, as the child does for the deep frames it converts itself.
void drawnRowsToDeep(const uint8_t* drawn, const WorldView& in, const WorldView& out)
{
    const size_t pixels = size_t(out.width);
    for (int32_t y = 0; y < out.height; ++y)
        drawnRowToDeep(drawn + y * pixels * 4, in.base + y * in.rowBytes, out.base + y * out.rowBytes, pixels);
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
    const int64_t pixels = int64_t(in.width) * in.height;
    const auto fitsOneMessage = [&](int32_t bytesPerChannel) {
        return pixels <= VRPC::largestFramePixels(int64_t(values.size()), bytesPerChannel);
    };
    // The engines draw 8-bit channels: the child turns a deep frame into 8-bit rows and the drawing
    // back into deep rows with the frame's own alpha. A deep frame whose 16-bit rows do not fit into
    // one message (above about 18.8 million pixels) is converted the same way here instead, and
    // travels with 1 byte per channel: the same picture, in half the room.
    const bool narrowed = in.deep && !fitsOneMessage(2);
    if (narrowed)
        header.bytesPerChannel = 1;
    const int64_t total = VRPC::renderRequestSize(header, values);
    const int64_t rowStride = VRPC::renderRowStride(in.width, header.bytesPerChannel);
    const int64_t rowsSize = rowStride * in.height;
    VRPC::rpcTrace("data.size = %d + %d + %d * %d * %d = %lld\n", int(sizeof header), int(values.size()), in.width,
                   in.height, int(4 * header.bytesPerChannel), static_cast<long long>(total));
    if (!fitsOneMessage(header.bytesPerChannel)) {
        const int64_t limit = VRPC::largestFramePixels(int64_t(values.size()), 1);
        return failCommand(plugin, "The frame is too large to draw: " + std::to_string(in.width) + " x " +
                                       std::to_string(in.height) + " pixels, while a frame may have at most " +
                                       std::to_string(limit) + " pixels");
    }

    // The input rows are written straight into the outgoing slot and the drawn rows copied
    // straight out of the incoming one into the output world: the frame crosses the plug-in
    // without a buffer of its own.
    const VRPC::PayloadWriter write = [&](uint8_t* payload) {
        uint8_t* rows = VRPC::writeRenderRequest(header, values, payload);
        if (narrowed)
            deepRowsTo8(in, rows);
        else
            copyRows(rows, rowStride, in.base, in.rowBytes, rowStride, in.height);
    };
    VRPC::RenderReplyView drawn;
    const VRPC::ReplyReader read = [&](const VRPC::Message& answer, const uint8_t* payload) {
        drawn = VRPC::readRenderReply(answer.type, payload, size_t(std::max(answer.size, 0)), rowsSize);
        // Only a whole frame of the right size is written; the output stays untouched otherwise.
        if (drawn.error == VRPC::RenderReplyError::None) {
            if (narrowed)
                drawnRowsToDeep(drawn.rows, in, out);
            else
                copyRows(out.base, out.rowBytes, drawn.rows, rowStride, rowStride, out.height);
        }
        // The rows lie in the slot, which the channel reuses once this returns.
        drawn.rows = nullptr;
    };

    VRPC::Message reply;
    // A host that no longer wants the frame (the user scrubbed on) says so through abort: the
    // wait ends then and the child's late answer is dropped.
    bool aborted = false;
    const auto abort = plugin.in_data->inter.abort;
    const PF_ProgPtr effect = plugin.in_data->effect_ref;
    const VRPC::RenderWait wait(total);
    VRPC::send_request(connectionBroker(), VRPC::M2S_Render, int32_t(total), write, read, reply, wait.deadline(),
                       [&] { return aborted = abort && abort(effect) != PF_Err_NONE; });
    if (aborted)
        return PF_Interrupt_CANCEL;
    if (reply.type == VRPC::Msg_None)
        drawn = VRPC::RenderReplyView{};

    switch (drawn.error) {
    case VRPC::RenderReplyError::None: break;
    case VRPC::RenderReplyError::NoReply:
        return failCommand(plugin, wait.ranOut() ? wait.ranOutMessage()
                                                 : "The connection to the drawing process has ended");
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
