#pragma once
// The render request (payload of M2S_Render) and the render reply (payload of S2M_Rendered):
// their layouts, the child's check of a request, the front ends' encoder and their check of a
// reply. Every side reads and writes these payloads through this file only.
//
// Request: a 40-byte RenderRequestHeader, the parameter values text (textLength bytes, no
// terminating zero), then height rows of 4 x bytesPerChannel x width bytes, channels A, R, G, B,
// top row first.
// Reply: an 8-byte RenderReplyHeader (status kRenderDrawn), then the rows in the request's
// layout; or status kRenderFailed and no rows when the request was refused or its drawing failed.

#include "channel/PumpHeader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Pelqa::VRPC {

struct Message;

static_assert(std::endian::native == std::endian::little,
              "the channel's payloads are little-endian and are read in place");

struct RenderRequestHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t sampleXNum = 1;  // the fraction of full resolution the host renders at
    uint32_t sampleXDen = 1;
    int32_t sampleYNum = 1;
    uint32_t sampleYDen = 1;
    int32_t time = 0;        // host units
    int32_t timeStep = 1;    // duration of one frame, host units
    int32_t textLength = 0;
    uint8_t paramCount = 0;  // written by the front ends, read by nobody
    int8_t bytesPerChannel = 1;
    uint8_t reserved[2] = {0, 0};
};
static_assert(sizeof(RenderRequestHeader) == 40);
static_assert(offsetof(RenderRequestHeader, height) == 4);
static_assert(offsetof(RenderRequestHeader, sampleXNum) == 8);
static_assert(offsetof(RenderRequestHeader, sampleXDen) == 12);
static_assert(offsetof(RenderRequestHeader, sampleYNum) == 16);
static_assert(offsetof(RenderRequestHeader, sampleYDen) == 20);
static_assert(offsetof(RenderRequestHeader, time) == 24);
static_assert(offsetof(RenderRequestHeader, timeStep) == 28);
static_assert(offsetof(RenderRequestHeader, textLength) == 32);
static_assert(offsetof(RenderRequestHeader, paramCount) == 36);
static_assert(offsetof(RenderRequestHeader, bytesPerChannel) == 37);

struct RenderReplyHeader {
    int32_t status = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(RenderReplyHeader) == 8);

inline constexpr int32_t kRenderDrawn = 0;
inline constexpr int32_t kRenderFailed = 1;

// Bytes per row of a frame: 4 channels of bytesPerChannel bytes per pixel. 64-bit, so that no
// product of header fields can wrap around.
inline int64_t renderRowStride(int32_t width, int32_t bytesPerChannel)
{
    return 4 * int64_t(bytesPerChannel) * int64_t(width);
}

// The most pixels (width x height) of a frame whose request carries valuesBytes of values text
// with bytesPerChannel bytes per channel, so that the request and its reply each fit one channel
// message: the request's header, values text and rows, and the reply's header and rows. The
// request binds today (its header is the longer one and only it carries the text); the reply is
// counted too, so that the figure stays true if either layout changes. 0 when not even an
// empty frame fits; bytesPerChannel must be 1 or 2.
constexpr int64_t largestFramePixels(int64_t valuesBytes, int32_t bytesPerChannel)
{
    const int64_t pixelBytes = 4 * int64_t(bytesPerChannel);
    const int64_t requestRoom = int64_t(MAX_PAYLOAD) - int64_t(sizeof(RenderRequestHeader)) - valuesBytes;
    const int64_t replyRoom = int64_t(MAX_PAYLOAD) - int64_t(sizeof(RenderReplyHeader));
    return std::max<int64_t>(0, std::min(requestRoom, replyRoom) / pixelBytes);
}

// The values text the tools keep room for in a frame's request, as they cannot see the text a
// plug-in sends. Every edition's text fits with room to spare: the After Effects plug-in's, the
// longest as it names each parameter and lists each choice's options, is 2,532 bytes for the
// Esquisse edition at its defaults in English, 2,807 in Russian (the longest of its eight
// languages) and 3,016 in Russian with each of its 13 sliders at a value of 17 digits; the
// OpenFX plug-in's and child-render's carry only ids and values (695 bytes for the Artistic
// edition at its defaults).
inline constexpr int64_t kValuesTextRoom = 4096;

// --- Child side: the check of a request ------------------------------------------------------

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

// Checks the payload and fills `out`; `out` is untouched unless the result is None. Bytes after
// the rows are ignored.
RenderRequestError parseRenderRequest(const uint8_t* payload, size_t size, RenderRequest& out);
// The bytes actually received decide, not the size the slot header declared.
RenderRequestError parseRenderRequest(const Message& message, RenderRequest& out);

// --- Front-end side: writing a request, checking its reply -------------------------------------

// Payload bytes of a request with this header and values text (header.textLength is not
// read: the text's own length counts); -1 when width or height is negative or the depth is
// neither 1 nor 2; the largest int64 when the size does not fit into one.
int64_t renderRequestSize(const RenderRequestHeader& header, std::string_view values);

// Writes the header, with textLength set to the text's length, and the values text at the start
// of `out`, which holds renderRequestSize(header, values) bytes. Returns where the rows go:
// height rows of renderRowStride(width, bytesPerChannel) bytes, for the caller to fill.
uint8_t* writeRenderRequest(RenderRequestHeader header, std::string_view values, uint8_t* out);

enum class RenderReplyError {
    None,
    NoReply,     // Msg_None: the channel timed out or was shut down
    WrongType,   // not S2M_Rendered
    ShortHeader, // fewer than 8 bytes
    NotDrawn,    // a status other than kRenderDrawn
    WrongSize,   // drawn, but not exactly the frame's rows after the header
};

struct RenderReplyView {
    RenderReplyError error = RenderReplyError::NoReply;
    int32_t status = kRenderFailed; // as the child sent it, when the header was there
    const uint8_t* rows = nullptr;  // the drawn rows when error is None
};

// Checks the answer to a request whose frame has rowsSize bytes (height x row stride).
RenderReplyView readRenderReply(const Message& reply, int64_t rowsSize);
// The same check of a reply read where it lies: its type and its payload's bytes.
RenderReplyView readRenderReply(int32_t type, const uint8_t* payload, size_t size,
                                int64_t rowsSize);

} // namespace Pelqa::VRPC
