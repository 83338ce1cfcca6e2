/*
 * Encodes and checks the render request and reply payloads whose layouts RenderWire.h defines.
 * parseRenderRequest validates a received request field by field in 64-bit arithmetic, and on
 * success fills a RenderRequest whose text and row pointers point into that payload.
 * renderRequestSize and writeRenderRequest let a sender size a buffer and fill its header and
 * text, leaving the rows to the caller. readRenderReply checks a reply against the rowsSize the
 * sender worked out for its own request, and the Message overloads only pass on the message's type
 * and received bytes.
 */
#include "channel/RenderWire.h"

#include "channel/Message.h"
#include "channel/PumpHeader.h"

#include <cstring>
#include <limits>

namespace Pelqa::VRPC {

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
    // Reached only for a value outside the enumerators, such as an integer cast to the enum.
    return "unknown error";
}

RenderRequestError parseRenderRequest(const uint8_t* payload, size_t size, RenderRequest& out)
{
    RenderRequestHeader h;
    if (payload == nullptr || size < sizeof h)
        return RenderRequestError::ShortHeader;
    // Copied rather than cast, so the payload need not be aligned for the header's 32-bit fields.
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
    const int64_t stride = renderRowStride(h.width, h.bytesPerChannel);
    // stride x height > room, without forming a product that could pass 64 bits.
    const int64_t room = available - int64_t(h.textLength);
    // The division keeps the test exact without a product: with stride 400 and room 1,000, height
    // 2 passes (400 <= 500, rows 800) and height 3 fails (400 > 333). Height 0 is skipped, which
    // also avoids dividing by zero.
    if (h.height > 0 && stride > room / h.height)
        return RenderRequestError::ShortRows;
    // Cannot overflow: the check above bounds it by room.
    const int64_t rowsSize = stride * int64_t(h.height);
    // A row alone must fit into a reply too: with height 0 the check above passes for any width.
    if (stride > MAX_PAYLOAD || int64_t(sizeof(RenderReplyHeader)) + rowsSize > MAX_PAYLOAD)
        return RenderRequestError::ReplyTooLarge;

    // out is written only past every check, so a refused request leaves it as it was.
    out.header = h;
    out.valuesText = std::string_view(reinterpret_cast<const char*>(payload) + sizeof h,
                                      size_t(h.textLength));
    out.rows = payload + sizeof h + size_t(h.textLength);
    // The narrowing is exact, since stride is at most MAX_PAYLOAD, which is below 2^31.
    out.stride = int32_t(stride);
    out.rowsSize = rowsSize;
    return RenderRequestError::None;
}

RenderRequestError parseRenderRequest(const Message& message, RenderRequest& out)
{
    return parseRenderRequest(message.data.data(), message.data.size(), out);
}

int64_t renderRequestSize(const RenderRequestHeader& header, std::string_view values)
{
    if (header.width < 0 || header.height < 0 ||
        (header.bytesPerChannel != 1 && header.bytesPerChannel != 2))
        return -1;
    const int64_t fixed = int64_t(sizeof header) + int64_t(values.size());
    const int64_t stride = renderRowStride(header.width, header.bytesPerChannel);
    // The same division test as in the parser: a size past int64 saturates instead of wrapping, so
    // any limit a caller compares it with still rejects it.
    if (header.height > 0 && stride > (std::numeric_limits<int64_t>::max() - fixed) / header.height)
        return std::numeric_limits<int64_t>::max();
    return fixed + stride * int64_t(header.height);
}

uint8_t* writeRenderRequest(RenderRequestHeader header, std::string_view values, uint8_t* out)
{
    // The caller's textLength is replaced, so the header on the wire always matches the text that
    // follows it.
    header.textLength = int32_t(values.size());
    std::memcpy(out, &header, sizeof header);
    // Skipped for empty text, whose data() may be null, a pointer memcpy must not be given even
    // with a zero length.
    if (!values.empty())
        std::memcpy(out + sizeof header, values.data(), values.size());
    return out + sizeof header + values.size();
}

RenderReplyView readRenderReply(const Message& reply, int64_t rowsSize)
{
    return readRenderReply(reply.type, reply.data.data(), reply.data.size(), rowsSize);
}

RenderReplyView readRenderReply(int32_t type, const uint8_t* payload, size_t size,
                                int64_t rowsSize)
{
    RenderReplyView view;
    if (type == Msg_None) {
        view.error = RenderReplyError::NoReply;
        return view;
    }
    if (type != S2M_Rendered) {
        view.error = RenderReplyError::WrongType;
        return view;
    }
    RenderReplyHeader header;
    if (size < sizeof header) {
        view.error = RenderReplyError::ShortHeader;
        return view;
    }
    std::memcpy(&header, payload, sizeof header);
    view.status = header.status;
    // size is at least 8 here, so the subtraction below cannot wrap, and a negative rowsSize is
    // refused before it is converted to unsigned.
    if (header.status != kRenderDrawn)
        view.error = RenderReplyError::NotDrawn;
    // Compared without adding to rowsSize, which no caller may make wrap around.
    else if (rowsSize < 0 || size - sizeof header != uint64_t(rowsSize))
        view.error = RenderReplyError::WrongSize;
    else {
        view.error = RenderReplyError::None;
        view.rows = payload + sizeof header;
    }
    return view;
}

} // namespace Pelqa::VRPC
