#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "channel/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <cstring>

namespace Pelqa::VRPC::Fuzz {

namespace {

// The parts of an accepted request lie inside the payload, and its sizes add up.
void checkAccepted(const uint8_t* data, size_t size, const RenderRequest& r)
{
    const uint8_t* end = data + size;
    const auto* text = reinterpret_cast<const uint8_t*>(r.valuesText.data());
    if (r.header.width < 0 || r.header.height < 0)
        std::abort();
    if (text < data || text + r.valuesText.size() > end)
        std::abort();
    if (r.rowsSize != int64_t(r.stride) * r.header.height)
        std::abort();
    if (r.rowsSize > 0 && (r.rows < data || r.rowsSize > end - r.rows))
        std::abort();
    if (r.stride != renderRowStride(r.header.width, r.header.bytesPerChannel))
        std::abort();
}

} // namespace

void renderRequest(const uint8_t* data, size_t size)
{
    RenderRequest request;
    if (parseRenderRequest(data, size, request) == RenderRequestError::None)
        checkAccepted(data, size, request);

    // The same bytes as a reply: the first 8 bytes of the input choose the frame size the
    // front end expects, the rest is what the child sent.
    if (size < 8)
        return;
    int64_t rowsSize;
    std::memcpy(&rowsSize, data, 8);
    Message reply;
    reply.type = S2M_Rendered;
    reply.data.assign(data + 8, data + size);
    reply.size = int32_t(reply.data.size());
    const RenderReplyView view = readRenderReply(reply, rowsSize);
    if (view.error == RenderReplyError::None &&
        (rowsSize < 0 || reply.data.size() != sizeof(RenderReplyHeader) + uint64_t(rowsSize) ||
         view.rows != reply.data.data() + sizeof(RenderReplyHeader)))
        std::abort();
}

} // namespace Pelqa::VRPC::Fuzz
