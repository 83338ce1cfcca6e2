#pragma once
// The render request (payload of M2S_Render) and the render reply (payload of S2M_Rendered),
// checked once here so that every edition's renderer works on a request whose sizes add up.
//
// Request: a 40-byte RenderRequestHeader, the parameter values text (textLength bytes, no
// terminating zero), then height rows of 4 x bytesPerChannel x width bytes, channels A, R, G, B.
// Reply: an 8-byte RenderReplyHeader (status 0 for a drawn frame), then the rows in the
// request's layout. Status 1 with no rows tells the master that the request was refused.
//
// Renderers reply through sendRenderReply or sendRenderFailure only: the render thread relies
// on that to know whether a renderer that threw has already answered.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {

static_assert(std::endian::native == std::endian::little,
              "the channel's payloads are little-endian and are read in place");

struct RenderRequestHeader {
    int32_t width;
    int32_t height;
    int32_t sampleXNum;
    uint32_t sampleXDen;
    int32_t sampleYNum;
    uint32_t sampleYDen;
    int32_t time;
    int32_t timeStep;
    int32_t textLength;
    uint8_t paramCount;
    int8_t bytesPerChannel;
    uint8_t reserved[2];
};
static_assert(sizeof(RenderRequestHeader) == 40);
static_assert(offsetof(RenderRequestHeader, textLength) == 32);
static_assert(offsetof(RenderRequestHeader, bytesPerChannel) == 37);

struct RenderReplyHeader {
    int32_t status;
    uint32_t reserved;
};
static_assert(sizeof(RenderReplyHeader) == 8);

enum class RenderRequestError {
    None,
    ShortHeader,         // payload shorter than the 40-byte header
    BadTextLength,       // negative, or running past the payload
    NegativeSize,        // width or height below 0
    BadBytesPerChannel,  // neither 1 nor 2
    ShortRows,           // the rows do not fit into the rest of the payload
    ReplyTooLarge,       // the reply could not travel through a channel slot
};
const char* describe(RenderRequestError error);

// A checked request. Points into the payload it was parsed from, which must outlive it.
struct RenderRequest {
    RenderRequestHeader header{};
    std::string_view valuesText;
    const uint8_t* rows = nullptr; // first row, top row first
    int32_t stride = 0;            // bytes per row: 4 x bytesPerChannel x width
    int64_t rowsSize = 0;          // height x stride
};

// Checks the payload and fills `out`; `out` is untouched unless the result is None.
RenderRequestError parseRenderRequest(const uint8_t* payload, size_t size, RenderRequest& out);
RenderRequestError parseRenderRequest(const Pelqa::VRPC::Message& message, RenderRequest& out);

// The reply to one request: header (status 0) and zeroed rows of the request's size, ready for
// the engine to draw into.
class RenderReply {
public:
    explicit RenderReply(const RenderRequest& request);

    uint8_t* rows() { return m_payload.data() + sizeof(RenderReplyHeader); }
    int32_t stride() const { return m_stride; }
    void setStatus(int32_t status);
    const std::vector<uint8_t>& payload() const { return m_payload; }

private:
    std::vector<uint8_t> m_payload;
    int32_t m_stride;
};

// Sends the reply as S2M_Rendered answering `waiter` (the request's sender's waiter).
void sendRenderReply(uint64_t waiter, const RenderReply& reply);
// Sends status 1 and no rows: the request was refused or its render failed.
void sendRenderFailure(uint64_t waiter);

// Whether this thread has sent a render reply since the last reset; the render thread resets
// it before calling the renderer.
bool renderReplySent();
void resetRenderReplySent();

} // namespace Pelqa::Child
