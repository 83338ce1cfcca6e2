// The render action: one host frame becomes one render request for the child, and the drawn
// frame that comes back is written into the host's output image.

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "channel/RpcLog.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/master/RequestDeadlines.h"
#include "plugins/openfx/Actions.h"
#include "plugins/openfx/Connection.h"
#include "plugins/openfx/HostSuites.h"
#include "plugins/openfx/ParamValues.h"
#include "plugins/openfx/PixelConvert.h"
#include "plugins/openfx/PluginIdentity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Pelqa::OFX {

namespace {

// Releases a fetched image on every path.
struct ImageRef {
    OfxPropertySetHandle handle = nullptr;
    ImageRef() = default;
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
    ~ImageRef()
    {
        if (handle)
            suites().effects->clipReleaseImage(handle);
    }
};

int bytesPerComponent(const std::string& depth)
{
    if (depth == kOfxBitDepthByte)
        return 1;
    if (depth == kOfxBitDepthShort)
        return 2;
    if (depth == kOfxBitDepthFloat)
        return 4;
    return 0;
}

// Reads what the bridge needs of one image; false for a depth or components it cannot handle.
bool describeImage(OfxPropertySetHandle img, ImageDesc& out)
{
    const OfxPropertySuiteV1* p = suites().props;
    out.bytesPerComponent = bytesPerComponent(getStringProp(img, kOfxImageEffectPropPixelDepth));
    const std::string components = getStringProp(img, kOfxImageEffectPropComponents);
    if (out.bytesPerComponent == 0)
        return false;
    if (components == kOfxImageComponentRGBA)
        out.hasAlpha = true;
    else if (components == kOfxImageComponentRGB)
        out.hasAlpha = false;
    else
        return false;
    out.premultiplied = out.hasAlpha &&
                        getStringProp(img, kOfxImageEffectPropPreMultiplication) == kOfxImagePreMultiplied;
    int rowBytes = 0;
    int bounds[4] = {0, 0, 0, 0};
    void* data = nullptr;
    if (p->propGetInt(img, kOfxImagePropRowBytes, 0, &rowBytes) != kOfxStatOK ||
        p->propGetIntN(img, kOfxImagePropBounds, 4, bounds) != kOfxStatOK ||
        p->propGetPointer(img, kOfxImagePropData, 0, &data) != kOfxStatOK || !data)
        return false;
    out.rowBytes = rowBytes;
    out.bounds = PixelRect{bounds[0], bounds[1], bounds[2], bounds[3]};
    out.data = data;
    // Rows must hold the pixels they claim; a host image whose stride is too short would make
    // us read or write past its rows.
    const int64_t needed = out.bounds.width() * (out.hasAlpha ? 4 : 3) * out.bytesPerComponent;
    return !out.bounds.empty() && std::abs(out.rowBytes) >= needed;
}

bool fetchImage(OfxImageEffectHandle effect, const char* clipName, double time, ImageRef& image)
{
    OfxImageClipHandle clip = nullptr;
    if (suites().effects->clipGetHandle(effect, clipName, &clip, nullptr) != kOfxStatOK || !clip)
        return false;
    return suites().effects->clipGetImage(clip, time, nullptr, &image.handle) == kOfxStatOK && image.handle;
}

int32_t frameTime(double time)
{
    if (!std::isfinite(time))
        return 0;
    return int32_t(std::clamp(std::trunc(time), double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

OfxStatus fail(OfxImageEffectHandle effect, const std::string& why)
{
    VRPC::rpcLog("render(): %s\n", why.c_str());
    reportToHost(effect, kOfxMessageError, std::string(kProductLabel) + ": " + why);
    return kOfxStatFailed;
}

} // namespace

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs)
{
    const OfxPropertySuiteV1* p = suites().props;
    double time = 0.0;
    int win[4] = {0, 0, 0, 0};
    if (p->propGetDouble(inArgs, kOfxPropTime, 0, &time) != kOfxStatOK ||
        p->propGetIntN(inArgs, kOfxImageEffectPropRenderWindow, 4, win) != kOfxStatOK)
        return fail(effect, "the host gave no render time or window");

    ImageRef output, source;
    if (!fetchImage(effect, kOfxImageEffectOutputClipName, time, output) ||
        !fetchImage(effect, kOfxImageEffectSimpleSourceClipName, time, source))
        return fail(effect, "the host gave no source or output image");

    ImageDesc src, dst;
    if (!describeImage(source.handle, src) || !describeImage(output.handle, dst))
        return fail(effect, "unsupported image (depth, components or layout)");

    const PixelRect requested{win[0], win[1], win[2], win[3]};
    if (requested.empty())
        return fail(effect, "empty render window");
    // Only what the output holds can be written; the source may cover less (the rest reads as
    // transparent black).
    const PixelRect window = intersect(requested, dst.bounds);
    if (window.empty())
        return fail(effect, "render window outside the output image");

    const std::string values = collectParamValues(effect, time);
    VRPC::RenderRequestHeader header;
    header.width = int32_t(window.width());
    header.height = int32_t(window.height());
    header.time = frameTime(time);
    header.bytesPerChannel = 1;
    const int64_t total = VRPC::renderRequestSize(header, values);
    const int64_t rowsSize = VRPC::renderRowStride(header.width, 1) * header.height;
    VRPC::rpcTrace("data.size = %d + %d + %d * %d * %d = %lld\n", int(sizeof header), int(values.size()),
                   int(header.width), int(header.height), 4, static_cast<long long>(total));
    // A side beyond 32 bits makes the size -1.
    if (total < 0 || int64_t(header.width) * header.height > VRPC::largestFramePixels(int64_t(values.size()), 1))
        throw std::runtime_error("send_message_sync -- too big data");

    // The source is converted straight into the outgoing slot and the drawn frame straight out
    // of the incoming one into the output image: the frame crosses the plug-in without a buffer
    // of its own. Neither conversion can meet an unknown depth (describeImage refused those), so
    // a failure here is an internal fault, reported like the other ones.
    const VRPC::PayloadWriter write = [&](uint8_t* payload) {
        uint8_t* pixels = VRPC::writeRenderRequest(header, values, payload);
        // Thrown before anything is sent: the slot goes back unsent.
        if (!ofxToArgb8(src, window, pixels))
            throw std::invalid_argument("unsupported source depth");
    };
    VRPC::RenderReplyView drawn;
    bool outputConverted = true;
    const VRPC::ReplyReader read = [&](const VRPC::Message& answer, const uint8_t* payload) {
        drawn = VRPC::readRenderReply(answer.type, payload, size_t(std::max(answer.size, 0)), rowsSize);
        if (drawn.error == VRPC::RenderReplyError::None) {
            // Caught here: the channel would only log it, and the output would pass for drawn.
            try {
                outputConverted = argb8ToOfx(drawn.rows, window, dst);
            } catch (const std::exception&) {
                outputConverted = false;
            }
        }
        // The rows lie in the slot, which the channel reuses once this returns.
        drawn.rows = nullptr;
    };

    VRPC::Message reply;
    // A host that no longer wants the frame (the user scrubbed on) says so through abort: the
    // wait ends then and the child's late answer is dropped.
    bool aborted = false;
    const VRPC::RenderWait wait(total);
    try {
        VRPC::send_request(connectionBroker(), VRPC::M2S_Render, int32_t(total), write, read,
                           reply, wait.deadline(),
                           [&] { return aborted = suites().effects->abort(effect) != 0; });
    } catch (const std::invalid_argument& e) {
        return fail(effect, e.what());
    }
    if (aborted)
        return kOfxStatFailed;
    if (reply.type == VRPC::Msg_None)
        drawn = VRPC::RenderReplyView{};

    switch (drawn.error) {
    case VRPC::RenderReplyError::None:
        break;
    case VRPC::RenderReplyError::NoReply:
        if (wait.ranOut())
            return fail(effect, wait.ranOutMessage());
        return fail(effect, VRPC::childIsRunning()
                                ? "the connection to the drawing process has ended"
                                : "the drawing process has stopped; restart the host to draw again");
    case VRPC::RenderReplyError::WrongType:
    case VRPC::RenderReplyError::ShortHeader:
        return fail(effect, "the drawing process sent a malformed answer");
    case VRPC::RenderReplyError::NotDrawn:
        return fail(effect, "the drawing process could not draw this frame (status " +
                                std::to_string(drawn.status) + ")");
    case VRPC::RenderReplyError::WrongSize:
        return fail(effect, "the drawing process answered with a frame of the wrong size");
    }
    if (!outputConverted)
        return fail(effect, "the drawn frame could not be written into the output image");
    return kOfxStatOK;
}

} // namespace Pelqa::OFX
