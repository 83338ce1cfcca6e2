/*
 * Turns an M2S_Render payload into a checked RenderRequest whose pointers and sizes address the
 * payload in place. It builds the zero-filled reply buffer sized from that request and sends
 * replies as S2M_Rendered. The send functions mark a per-thread flag. A render thread clears it
 * with resetRenderReplySent before running a renderer and reads it with renderReplySent afterwards
 * to learn whether that renderer already answered.
 */
#include "child/RenderRequest.h"

#include "channel/Message.h"
#include "child/Reply.h"

#include <cstring>

namespace Pelqa::Child {

namespace {
// Per thread, so several render threads drawing at once each see only their own replies.
thread_local bool t_replySent = false;
}

const char* describe(RenderRequestError error)
{
    switch (error) {
    case RenderRequestError::None: return "no error";
    case RenderRequestError::ShortHeader: return "payload shorter than the render header";
    case RenderRequestError::BadTextLength: return "values text length outside the payload";
    case RenderRequestError::NegativeSize: return "negative frame width or height";
    case RenderRequestError::BadBytesPerChannel: return "bytes per channel is neither 1 nor 2";
    case RenderRequestError::ShortRows: return "frame rows do not fit into the payload";
    case RenderRequestError::ReplyTooLarge: return "frame too large for a reply";
    }
    // Reached for a value outside the enumerators, since the switch has no default.
    return "unknown error";
}

RenderRequestError parseRenderRequest(const uint8_t* payload, size_t size, RenderRequest& out)
{
    RenderRequestHeader h;
    if (payload == nullptr || size < sizeof h)
        return RenderRequestError::ShortHeader;
    std::memcpy(&h, payload, sizeof h);

    // Every size is taken to 64 bits before it is compared, so that no product of header
    // fields can wrap around and pass the check.
    const int64_t available = int64_t(size) - int64_t(sizeof h);
    if (h.textLength < 0 || int64_t(h.textLength) > available)
        return RenderRequestError::BadTextLength;
    if (h.width < 0 || h.height < 0)
        return RenderRequestError::NegativeSize;
    if (h.bytesPerChannel != 1 && h.bytesPerChannel != 2)
        return RenderRequestError::BadBytesPerChannel;
    // Example: width 1920 at 2 bytes per channel gives stride 4 x 2 x 1920 = 15360, and height
    // 1080 gives rowsSize 16588800. That must fit after the header and text, and, with the 8-byte
    // reply header added, within maxReplyPayload.
    const int64_t stride = 4 * int64_t(h.bytesPerChannel) * int64_t(h.width);
    const int64_t rowsSize = stride * int64_t(h.height);
    if (rowsSize > available - int64_t(h.textLength))
        return RenderRequestError::ShortRows;
    // A row alone must fit into a reply too: with height 0 the check above passes for any width.
    if (stride > maxReplyPayload || int64_t(sizeof(RenderReplyHeader)) + rowsSize > maxReplyPayload)
        return RenderRequestError::ReplyTooLarge;

    // Written only after every check has passed, which keeps `out` untouched on any error.
    out.header = h;
    out.valuesText = std::string_view(reinterpret_cast<const char*>(payload) + sizeof h,
                                      size_t(h.textLength));
    out.rows = payload + sizeof h + size_t(h.textLength);
    out.stride = int32_t(stride);
    out.rowsSize = rowsSize;
    return RenderRequestError::None;
}

RenderRequestError parseRenderRequest(const Pelqa::VRPC::Message& message, RenderRequest& out)
{
    // The header's size field is what the master declared; the bytes actually received decide.
    return parseRenderRequest(reinterpret_cast<const uint8_t*>(message.data.data()),
                              message.data.size(), out);
}

// Value-initialised bytes make the status and reserved fields 0, so a reply counts as a success
// until setStatus says otherwise.
RenderReply::RenderReply(const RenderRequest& request)
    : m_payload(sizeof(RenderReplyHeader) + size_t(request.rowsSize), 0)
    , m_stride(request.stride)
{
}

void RenderReply::setStatus(int32_t status)
{
    // Status is the header's first field, at offset 0 of the payload.
    std::memcpy(m_payload.data(), &status, sizeof status);
}

void sendRenderReply(uint64_t waiter, const RenderReply& reply)
{
    t_replySent = true;
    sendReply(Pelqa::VRPC::S2M_Rendered, waiter, reply.payload().data(), reply.payload().size());
}

void sendRenderFailure(uint64_t waiter)
{
    const RenderReplyHeader header{1, 0};
    t_replySent = true;
    sendReply(Pelqa::VRPC::S2M_Rendered, waiter, &header, sizeof header);
}

bool renderReplySent()
{
    return t_replySent;
}

void resetRenderReplySent()
{
    t_replySent = false;
}

} // namespace Pelqa::Child
