// The render boundary without a channel: what it hands the edition, what it answers, and that
// nothing an edition or a master does can make it skip or garble the answer.

#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "child/HostState.h"
#include "child/RenderBoundary.h"
#include "child/tests/TestMaster.h"
#include "engines/common/DeepPixels.h"
#include "engines/common/params/ResolutionClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <vector>
#include <cstring>
#include <stdexcept>

namespace Pelqa::Child {
namespace {

using Testing::Bytes;
using Testing::renderPayload;
using VRPC::RenderRequestError;

// Wraps a payload as an M2S_Render message with its size field set to the payload length, so the
// boundary gets the same message shape a channel would deliver.
VRPC::Message renderMessage(Bytes payload)
{
    VRPC::Message m;
    m.type = VRPC::M2S_Render;
    m.size = int32_t(payload.size());
    m.data = std::move(payload);
    return m;
}

// Copies the reply into a Bytes vector so it can be compared and indexed like the request
// payloads.
Bytes replyBytes(const PlaneBuffer<uint8_t>& reply)
{
    return Bytes(reply.data(), reply.data() + reply.size());
}

// Reads a native-order 16-bit word through memcpy, so it works at any offset in the reply, such as
// 8 + 8 * i + 2 * c, without alignment or aliasing trouble.
uint16_t word(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// What the editions below saw of their last frame.
struct Seen {
    int calls = 0;
    // The whole frame is copied so a test can check the rows pointer and stride the edition was
    // handed.
    RenderFrame frame;
    std::string value;
    int32_t hostKind = -1;
    int32_t outStride = 0;
};
// Reset with `g_seen = {}` before each check; the editions below overwrite it on every call.
Seen g_seen;

// Inverts R, G and B and keeps alpha, the way a drawing keeps the source's alpha.
void invertColours(const RenderFrame& frame, const VRPC::ParamTree& values, int32_t hostKind,
                   uint8_t* out, int32_t outStride)
{
    // Overwrites the record but carries the call count forward; "param.value" falls back to ""
    // when the values text has no such entry.
    g_seen = {g_seen.calls + 1, frame, values.get<std::string>("param.value", ""), hostKind, outStride};
    for (int32_t y = 0; y < frame.header.height; ++y) {
        // Offsets are taken in 64 bits so y * stride cannot overflow; input and output are stepped
        // by their own strides, which need not be equal.
        const uint8_t* in = frame.rows + int64_t(y) * frame.stride;
        uint8_t* o = out + int64_t(y) * outStride;
        for (int32_t x = 0; x < frame.header.width; ++x, in += 4, o += 4) {
            // Byte 0 of each 4-byte pixel is the alpha; the deep test below stores its alpha words
            // there too.
            o[0] = in[0];
            o[1] = uint8_t(255 - in[1]);
            o[2] = uint8_t(255 - in[2]);
            o[3] = uint8_t(255 - in[3]);
        }
    }
}

void throwsStd(const RenderFrame&, const VRPC::ParamTree&, int32_t, uint8_t*, int32_t)
{
    throw std::runtime_error("no memory for the strokes");
}

// Throws something that is not a std::exception, so the boundary must catch any exception, not
// only standard ones.
void throwsOther(const RenderFrame&, const VRPC::ParamTree&, int32_t, uint8_t*, int32_t)
{
    throw 42;
}

TEST(RenderWire, EncoderWritesWhatTheByteByByteEncoderWrites)
{
    // The test master's encoder writes each field by hand; both must agree on every byte.
    const Bytes expected = renderPayload(3, 2, "values", 2, 7);
    VRPC::RenderRequestHeader header;
    header.width = 3;
    header.height = 2;
    header.bytesPerChannel = 2;
    // 40 header bytes + 6 text bytes + 3 × 2 pixels × 4 channels × 2 bytes = 94.
    ASSERT_EQ(VRPC::renderRequestSize(header, "values"), int64_t(expected.size()));
    Bytes encoded(expected.size());
    uint8_t* rows = VRPC::writeRenderRequest(header, "values", encoded.data());
    ASSERT_EQ(rows, encoded.data() + 40 + 6);
    // The row bytes 7, 8, 9, … must match what renderPayload wrote for its seed 7, or the
    // comparison below fails.
    for (size_t i = 0; i < 48; ++i)
        rows[i] = uint8_t(7 + i);
    EXPECT_EQ(encoded, expected);

    VRPC::RenderRequest request;
    ASSERT_EQ(VRPC::parseRenderRequest(encoded.data(), encoded.size(), request), RenderRequestError::None);
    EXPECT_EQ(request.header.width, 3);
    EXPECT_EQ(request.header.height, 2);
    EXPECT_EQ(request.valuesText, "values");
    // Stride is 3 pixels × 4 channels × 2 bytes = 24, and rowsSize is 2 rows × 24 = 48.
    EXPECT_EQ(request.stride, 24);
    EXPECT_EQ(request.rowsSize, 48);
    EXPECT_EQ(request.rows, encoded.data() + 46);
}

struct BadRequest {
    const char* name;
    Bytes payload;
    RenderRequestError expected;
};

// Each helper takes its payload by value and returns the edited copy, so every case starts from an
// untouched `good`.
Bytes with32(Bytes payload, size_t offset, int32_t value)
{
    std::memcpy(payload.data() + offset, &value, sizeof value);
    return payload;
}

Bytes withByte(Bytes payload, size_t offset, uint8_t value)
{
    payload[offset] = value;
    return payload;
}

Bytes withoutLastByte(Bytes payload)
{
    payload.pop_back();
    return payload;
}

TEST(RenderBoundary, MalformedRequestsAreRefusedWithoutDrawing)
{
    // The layout the cases rely on: width at 0, height at 4, text length at 32, bytes per channel
    // at 37, and a 40-byte header, which is why 39 bytes is too short.
    const Bytes good = renderPayload(4, 3, "abc");
    // Doubling bytes per channel needs 96 row bytes where 48 are present. The INT32_MAX² × 8 case
    // is about 2^65. With height 0 the last case has no rows to fall short of, yet its row alone
    // is refused.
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
        {"rows one byte short", withoutLastByte(good), RenderRequestError::ShortRows},
        {"2 bytes per channel without the rows", withByte(good, 37, 2), RenderRequestError::ShortRows},
        // 65536 x 65536 x 4 wraps to 0 in 32 bits.
        {"size wrapping in 32 bits", with32(with32(renderPayload(0, 0, ""), 0, 65536), 4, 65536),
         RenderRequestError::ShortRows},
        // 8 x (2^31 - 1)^2 does not even fit into 64 bits.
        {"size past 64 bits",
         withByte(with32(with32(renderPayload(0, 0, ""), 0, INT32_MAX), 4, INT32_MAX), 37, 2),
         RenderRequestError::ShortRows},
        {"row larger than a reply", with32(renderPayload(0, 0, ""), 0, INT32_MAX),
         RenderRequestError::ReplyTooLarge},
    };
    for (const auto& c : cases) {
        VRPC::RenderRequest request;
        // -7 is a sentinel: a failed parse must leave the output view exactly as it found it.
        request.stride = -7;
        EXPECT_EQ(VRPC::parseRenderRequest(c.payload.data(), c.payload.size(), request), c.expected)
            << c.name;
        EXPECT_EQ(request.stride, -7) << c.name << ": the view was touched";

        g_seen = {};
        // The boundary must give an empty reply for each malformed payload and never call the
        // edition.
        EXPECT_EQ(drawRenderReply(renderMessage(c.payload), &invertColours, 0).size(), 0u) << c.name;
        EXPECT_EQ(g_seen.calls, 0) << c.name;
    }
}

TEST(RenderBoundary, EmptyFrameAndTrailingBytesAreDrawn)
{
    for (Bytes payload : {renderPayload(0, 0, ""), renderPayload(2, 2, "x")}) {
        payload.push_back(0); // more than the frame needs is harmless
        // 8 is the reply header that precedes the rows. A 0 × 0 frame gets just that header.
        EXPECT_GE(drawRenderReply(renderMessage(payload), &invertColours, 0).size(), 8u);
    }
}

// The number of slowDraw calls inside the edition right now, and the highest that number has
// reached.
std::atomic<int> g_drawing{0};
std::atomic<int> g_mostDrawing{0};

void slowDraw(const RenderFrame& frame, const VRPC::ParamTree&, int32_t, uint8_t* out, int32_t outStride)
{
    const int now = ++g_drawing;
    // A compare-and-swap loop raises the high-water mark only when this call set a new record.
    // compare_exchange_weak reloads `most` on failure and may fail spuriously, hence the loop.
    int most = g_mostDrawing.load();
    while (now > most && !g_mostDrawing.compare_exchange_weak(most, now)) {
    }
    // Until two frames have been drawn side by side, a frame waits a while for company: threads
    // that start slowly (a loaded machine, a sanitizer) must not make it look as if the boundary
    // drew one frame at a time.
    const auto alone = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (g_mostDrawing.load() < 2 && std::chrono::steady_clock::now() < alone)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Keeping each frame in the edition for 40 ms makes the other requests pile up against the
    // limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    std::memset(out, 0, size_t(outStride) * size_t(frame.header.height));
    --g_drawing;
}

TEST(RenderBoundary, AtMostAFixedNumberOfFramesAreDrawnAtOnceAndTheRestWaitTheirTurn)
{
    // No channel here: each answer is only logged as unsendable, every request is still drawn.
    constexpr int kRequests = 3 * kFramesInEngine;
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i)
        threads.emplace_back([] {
            serveRenderRequest(std::make_unique<VRPC::Message>(renderMessage(renderPayload(4, 4, ""))),
                               &slowDraw);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_LE(g_mostDrawing.load(), kFramesInEngine);
    // At least two frames drawn side by side shows the limit does not serialise all drawing.
    EXPECT_GE(g_mostDrawing.load(), 2);
    // Every call left the edition, including those that waited.
    EXPECT_EQ(g_drawing.load(), 0);
}

TEST(RenderBoundary, AnEditionThatThrowsGetsNoDrawnReply)
{
    for (RenderDraw draw : {&throwsStd, &throwsOther})
        EXPECT_EQ(drawRenderReply(renderMessage(renderPayload(2, 2, "")), draw, 0).size(), 0u);
}

TEST(RenderBoundary, EightBitRowsAreDrawnInPlaceWithTheParsedValues)
{
    // A 3 × 2 frame at 1 byte per channel with rows seeded from 40; the values text parses to a
    // tree where param.value is 17.
    const VRPC::Message request = renderMessage(renderPayload(3, 2, "param\n{\n    value 17\n}\n", 1, 40));
    g_seen = {};
    const Bytes reply = replyBytes(drawRenderReply(request, &invertColours, 2));

    ASSERT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.value, "17");
    EXPECT_EQ(g_seen.hostKind, 2);
    // The rows are the last 3 × 2 × 4 = 24 bytes of the request.
    const uint8_t* rows = request.data.data() + request.data.size() - 24;
    EXPECT_EQ(g_seen.frame.rows, rows) << "the request's rows are not read in place";
    EXPECT_EQ(g_seen.frame.stride, 12);
    EXPECT_EQ(g_seen.outStride, 12);

    ASSERT_EQ(reply.size(), 8u + 24u);
    // The leading 8 reply bytes are all zero after a successful draw.
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), Bytes(8, 0));
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(reply[8 + i], i % 4 == 0 ? rows[i] : uint8_t(255 - rows[i])) << i;
}

TEST(RenderBoundary, DeepRowsComeBackWithTheirOwnAlpha)
{
    // Alpha words that no 8-bit value maps onto must come back exactly; the colours go through
    // the edition's 8 bits.
    const int32_t w = 3, h = 2;
    // These alpha words are chosen to have no exact 8-bit equivalent, so any round trip through 8
    // bits would change them.
    const uint16_t alphas[w * h] = {1, 127, 12345, 32767, 32768, 65535};
    Bytes payload = renderPayload(w, h, "", 2);
    // With empty text, the rows start right after the 40-byte header.
    uint8_t* rows = payload.data() + 40;
    for (int i = 0; i < w * h; ++i) {
        const uint16_t pixel[4] = {alphas[i], uint16_t(100 * i), uint16_t(16384 + i), uint16_t(32768 - 7 * i)};
        // Each deep pixel is four native-order 16-bit words, alpha first.
        std::memcpy(rows + 8 * i, pixel, sizeof pixel);
    }
    const VRPC::Message request = renderMessage(payload);
    const uint8_t* requestRows = request.data.data() + 40;
    g_seen = {};
    const Bytes reply = replyBytes(drawRenderReply(request, &invertColours, 0));

    ASSERT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.frame.header.bytesPerChannel, 2);
    EXPECT_EQ(g_seen.frame.stride, 4 * w) << "the edition must see packed 8-bit rows";
    ASSERT_EQ(reply.size(), 8u + size_t(w * h * 8));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), Bytes(8, 0));
    for (int i = 0; i < w * h; ++i) {
        // Alpha comes back from the request's own words. The 8-bit alpha the edition wrote is not
        // used.
        EXPECT_EQ(word(&reply[8 + 8 * i]), alphas[i]) << "pixel " << i;
        for (int c = 1; c < 4; ++c) {
            // The expected colour is the request word taken down to 8 bits, inverted by the
            // edition, then widened back.
            const uint8_t seen = deepTo8(word(requestRows + 8 * i + 2 * c));
            EXPECT_EQ(word(&reply[8 + 8 * i + 2 * c]), eightToDeep(uint8_t(255 - seen)))
                << "pixel " << i << " channel " << c;
        }
    }
}

TEST(RenderBoundary, SamplingRatiosAreHeldWithinWhatHostsRenderAt)
{
    struct Case {
        int32_t num;
        uint32_t den;
        int32_t wantNum;
        uint32_t wantDen;
    } const cases[] = {
        {1, 1, 1, 1},          {1, 2, 1, 2},         {3, 7, 3, 7},     {1, 64, 1, 64},
        {64, 1, 64, 1},        {0, 1, 1, 1},         {-3, 4, 1, 1},    {5, 0, 1, 1},
        {1, 0xFFFFFFFFu, 1, 64}, {1, 65, 1, 64},     {INT32_MAX, 1, 64, 1},
        {INT32_MAX, 0xFFFFFFFFu, INT32_MAX, 0xFFFFFFFFu}, // about 1/2: left alone
    };
    for (const Case& c : cases) {
        VRPC::RenderRequestHeader h;
        h.sampleXNum = c.num;
        h.sampleXDen = c.den;
        h.sampleYNum = c.num;
        h.sampleYDen = c.den;
        clampSampling(h);
        EXPECT_EQ(h.sampleXNum, c.wantNum) << c.num << "/" << c.den;
        EXPECT_EQ(h.sampleXDen, c.wantDen) << c.num << "/" << c.den;
        EXPECT_EQ(h.sampleYNum, c.wantNum) << c.num << "/" << c.den;
        EXPECT_EQ(h.sampleYDen, c.wantDen) << c.num << "/" << c.den;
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
    // Values 0 to 3 are not four-character codes and give kind 0.
    for (uint32_t small : {0u, 1u, 2u, 3u})
        EXPECT_EQ(hostKindFromSetupValue(small), 0) << small;
}

TEST(ResolutionClass, ByTheLongerSide)
{
    using namespace Params;
    const struct {
        int32_t width, height;
        ResolutionClass expected;
    } cases[] = {
        {1920, 1080, kHD}, {2048, 858, k4K}, {858, 2048, k4K},
        {2047, 2047, kHD}, {1280, 10, kHD},  {1279, 720, kSD},
        {0, 0, kSD},       {-5, -5, kSD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolutionClass(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

} // namespace
} // namespace Pelqa::Child
