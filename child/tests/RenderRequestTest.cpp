/*
 * Checks the child's request parser, reply builder, host-kind and resolution-class functions
 * without a channel. Payloads come from the test master's renderPayload and are damaged one field
 * at a time through small copy-and-edit helpers. Each refused case must report its specific error
 * and leave the output view as it was. A well-formed payload must be viewed in place and yield a
 * reply sized as an 8-byte header plus rows.
 */
#include "child/HostState.h"
#include "child/RenderRequest.h"
#include "child/tests/TestMaster.h"

#include <gtest/gtest.h>

#include <climits>

namespace Pelqa::Child {
namespace {

using Testing::Bytes;
using Testing::renderPayload;

// Writes a native-order 32-bit value at any byte offset through memcpy.
void put32(Bytes& payload, size_t offset, int32_t value)
{
    std::memcpy(payload.data() + offset, &value, sizeof value);
}

TEST(RenderRequest, WellFormedRequestIsViewedInPlace)
{
    const Bytes payload = renderPayload(3, 2, "values", 2, 7);
    RenderRequest request;
    ASSERT_EQ(parseRenderRequest(payload.data(), payload.size(), request), RenderRequestError::None);
    EXPECT_EQ(request.header.width, 3);
    EXPECT_EQ(request.header.height, 2);
    EXPECT_EQ(request.header.bytesPerChannel, 2);
    EXPECT_EQ(request.valuesText, "values");
    // 4 channels × 2 bytes × 3 pixels = 24 bytes per row, and rowsSize is 2 rows × 24 = 48.
    EXPECT_EQ(request.stride, 4 * 2 * 3);
    EXPECT_EQ(request.rowsSize, 2 * 24);
    // The rows pointer is into the payload itself, past the 40-byte header and the 6 text bytes.
    EXPECT_EQ(request.rows, payload.data() + 40 + 6);
    // 7 is the row seed given to renderPayload.
    EXPECT_EQ(request.rows[0], 7);

    // The reply is sized from the parsed request: an 8-byte header followed by rows of the same
    // stride.
    RenderReply reply(request);
    ASSERT_EQ(reply.payload().size(), 8u + 48u);
    EXPECT_EQ(reply.stride(), 24);
    EXPECT_EQ(reply.rows(), reply.payload().data() + 8);
    reply.setStatus(1);
    // 56 is the reply payload size, 8 + 48. The test master's replyStatus must read back the
    // status set just above.
    EXPECT_EQ(Testing::replyStatus(Pelqa::VRPC::Message{0, 0, 56, 260, reply.payload()}), 1);
}

TEST(RenderRequest, EmptyFrameAndTrailingBytesAreAccepted)
{
    Bytes payload = renderPayload(0, 0, "");
    RenderRequest request;
    EXPECT_EQ(parseRenderRequest(payload.data(), payload.size(), request), RenderRequestError::None);
    payload.push_back(0); // more than the frame needs is harmless
    payload = renderPayload(2, 2, "x");
    payload.push_back(0);
    EXPECT_EQ(parseRenderRequest(payload.data(), payload.size(), request), RenderRequestError::None);
}

struct BadRequest {
    const char* name;
    Bytes payload;
    RenderRequestError expected;
};

Bytes with32(Bytes payload, size_t offset, int32_t value)
{
    put32(payload, offset, value);
    return payload;
}

Bytes withByte(Bytes payload, size_t offset, uint8_t value)
{
    payload[offset] = value;
    return payload;
}

// Cuts bytes from the end, so the rows fall short while the header stays intact.
Bytes shortened(Bytes payload, size_t by)
{
    payload.resize(payload.size() - by);
    return payload;
}

TEST(RenderRequest, MalformedRequestsAreRefused)
{
    const Bytes good = renderPayload(4, 3, "abc");
    // Offsets 0 and 4 hold width and height, 32 the text length, and 37 bytes per channel. In 32
    // bits, 65536 × 65536 × 4 wraps to 0 and would falsely match an empty payload.
    const BadRequest cases[] = {
        {"empty", {}, RenderRequestError::ShortHeader},
        {"39 bytes", Bytes(good.begin(), good.begin() + 39), RenderRequestError::ShortHeader},
        {"negative text length", with32(good, 32, -1), RenderRequestError::BadTextLength},
        {"text past the payload", with32(good, 32, int32_t(good.size())),
         RenderRequestError::BadTextLength},
        {"negative width", with32(good, 0, -4), RenderRequestError::NegativeSize},
        {"negative height", with32(good, 4, -3), RenderRequestError::NegativeSize},
        {"0 bytes per channel", withByte(good, 37, 0), RenderRequestError::BadBytesPerChannel},
        {"3 bytes per channel", withByte(good, 37, 3), RenderRequestError::BadBytesPerChannel},
        {"-1 bytes per channel", withByte(good, 37, 0xff), RenderRequestError::BadBytesPerChannel},
        {"rows one byte short", shortened(good, 1), RenderRequestError::ShortRows},
        {"2 bytes per channel without the rows", withByte(good, 37, 2), RenderRequestError::ShortRows},
        // 65536 x 65536 x 4 wraps to 0 in 32 bits.
        {"size wrapping in 32 bits", with32(with32(renderPayload(0, 0, ""), 0, 65536), 4, 65536),
         RenderRequestError::ShortRows},
        {"row larger than a reply", with32(renderPayload(0, 0, ""), 0, INT32_MAX),
         RenderRequestError::ReplyTooLarge},
    };
    for (const auto& c : cases) {
        RenderRequest request;
        // -7 is a sentinel that any write to the view would replace.
        request.stride = -7;
        EXPECT_EQ(parseRenderRequest(c.payload.data(), c.payload.size(), request), c.expected)
            << c.name;
        EXPECT_EQ(request.stride, -7) << c.name << ": the view was touched";
    }
}

TEST(HostState, HostKindFromSetupValue)
{
    const struct {
        const char* bytes;
        int32_t kind;
    } cases[] = {
        {"FXTC", 1}, {"CTXF", 1}, {"PrMr", 2}, {"rMrP", 2}, {"OpFX", 0}, {"FXTc", 0},
    };
    for (const auto& c : cases) {
        uint32_t value;
        std::memcpy(&value, c.bytes, 4);
        EXPECT_EQ(hostKindFromSetupValue(value), c.kind) << c.bytes;
    }
    for (uint32_t small : {0u, 1u, 2u, 3u})
        EXPECT_EQ(hostKindFromSetupValue(small), 0) << small;
}

TEST(HostState, ResolutionClassByLongerSide)
{
    const struct {
        int32_t width, height;
        ResolutionClass expected;
    } cases[] = {
        {1920, 1080, ResolutionHD}, {2048, 858, Resolution4K}, {858, 2048, Resolution4K},
        {2047, 2047, ResolutionHD}, {1280, 10, ResolutionHD},  {1279, 720, ResolutionSD},
        {0, 0, ResolutionSD},       {-5, -5, ResolutionSD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolutionClass(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

} // namespace
} // namespace Pelqa::Child
