// The render bridge against the stub child, which records each request and answers with R, G
// and B inverted and alpha kept.

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/RenderWire.h"
#include "plugins/openfx/tests/PluginFixture.h"
#include "tools/ofxhost/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

using namespace Pelqa::OfxTestHost;
using namespace Pelqa::OFX::Test;
using Pelqa::VRPC::RenderRequestHeader;
using Pelqa::VRPC::M2S_Render;

namespace {

// Members initialise in declaration order, so env and its directory exist before session builds
// the bundle in env.dir; the mode string goes to StubEnvironment unchanged.
struct RenderSession {
    StubEnvironment env;
    Session session;
    explicit RenderSession(const std::string& mode = "ok")
        : env(mode), session(makeBundle(env.dir.path(), stubChildPath()))
    {
    }
    Instance& instance() { return *session.instance; }
};

struct Request {
    RenderRequestHeader header{};
    std::string values;
    std::vector<uint8_t> pixels;
};

// Splits the newest recorded render payload: the header is copied from the front, the values text
// is taken from byte 40 for textLength bytes, and the pixels are all that follow. With textLength
// 30, the text is bytes 40 to 69 and the pixels start at 70.
Request lastRequest(const fs::path& record)
{
    const auto all = recorded(record, M2S_Render);
    // The failure is recorded but the function still returns, so an empty record gives a zeroed
    // header with empty values and pixels.
    EXPECT_FALSE(all.empty());
    Request r;
    if (all.empty())
        return r;
    const auto& p = all.back();
    std::memcpy(&r.header, p.data(), sizeof(r.header));
    r.values.assign(p.begin() + 40, p.begin() + 40 + r.header.textLength);
    r.pixels.assign(p.begin() + 40 + r.header.textLength, p.end());
    return r;
}

// Only time is set; every other setting keeps its default.
RenderSettings atTime(double time)
{
    RenderSettings r;
    r.time = time;
    return r;
}

RenderSettings inWindow(OfxRectI window)
{
    RenderSettings r;
    r.window = window;
    return r;
}

// Only the origin, row padding and row-direction flag are set; the rest of the layout keeps its
// defaults.
ImageLayout layoutOf(int x1, int y1, int padding = 0, bool negative = false)
{
    ImageLayout l;
    l.x1 = x1;
    l.y1 = y1;
    l.rowPadding = padding;
    l.negativeRowBytes = negative;
    return l;
}

// Component values that every depth holds exactly and that survive the trip to 8 bits.
float level(int x, int y, int c) { return float((x * 37 + y * 11 + c * 53) % 256) / 255.0f; }

} // namespace

// Six passes, one for each depth and components pair, through a single session, so the record
// keeps growing and lastRequest always reads this pass's render.
TEST(RenderBridge, EveryDepthAndComponentsComeBackConverted)
{
    RenderSession s;
    for (PixelDepth depth : {PixelDepth::Byte, PixelDepth::Short, PixelDepth::Float}) {
        for (Components comps : {Components::RGBA, Components::RGB}) {
            SCOPED_TRACE(std::string(depthName(depth)) + " " + componentsName(comps));
            Image source(5, 3, depth, comps);
            Image output(5, 3, depth, comps);
            // RGBA sources are marked unpremultiplied and RGB ones opaque; the output takes the
            // same marking as the source.
            source.setPremultiplication(comps == Components::RGBA ? "OfxImageAlphaUnPremultiplied" : "OfxImageOpaque");
            output.setPremultiplication(source.premultiplication());
            const int n = source.componentCount();
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    for (int c = 0; c < n; ++c)
                        source.setComponent(x, y, c, level(x, y, c));
            ASSERT_EQ(s.instance().render(source, output, atTime(7.9)), kOfxStatOK);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    for (int c = 0; c < n; ++c) {
                        // Only RGBA has a component 3, and its alpha passes through unchanged. For
                        // x 1, y 0, red is level 37/255, so the expected value is 218/255.
                        const float expected = c == 3 ? level(x, y, c) : 1.0f - level(x, y, c);
                        ASSERT_NEAR(output.component(x, y, c), expected, 1e-6) << x << "," << y << "," << c;
                    }

            const Request r = lastRequest(s.env.record);
            EXPECT_EQ(r.header.width, 5);
            EXPECT_EQ(r.header.height, 3);
            EXPECT_EQ(r.header.sampleXNum, 1);
            EXPECT_EQ(r.header.sampleYDen, 1u);
            // The 7.9 given to render arrives as 7, so the time is truncated, not rounded.
            EXPECT_EQ(r.header.time, 7);
            EXPECT_EQ(r.header.timeStep, 1);
            EXPECT_EQ(r.header.paramCount, 0);
            // Every depth goes over the wire as one byte per channel and four channels, so even
            // RGB gives 5 × 3 × 4 = 60 bytes.
            EXPECT_EQ(r.header.bytesPerChannel, 1);
            EXPECT_EQ(r.pixels.size(), 5u * 3u * 4u);
            // The first request pixel is the top-left one; RGB sources arrive opaque.
            EXPECT_EQ(r.pixels[0], comps == Components::RGB ? 255 : std::lround(level(0, 2, 3) * 255));
            // Byte 0 of a pixel is alpha, since the stub keeps byte 0 and inverts bytes 1 to 3.
            // The top-left pixel is y 2, so red is level 22/255, giving 22, and RGBA alpha is 181.
            EXPECT_EQ(r.pixels[1], std::lround(level(0, 2, 0) * 255));
        }
    }
    // The values text carries the value parameters, the first choice as 1.
    const Request r = lastRequest(s.env.record);
    std::map<int, std::string> byId;
    for (const auto& [key, node] : Pelqa::VRPC::deserialize(r.values))
        byId[node.get<int>("id")] = node.get<std::string>("value");
    // These match the stub's built-in description: combobox id 1 at 1 and slider id 2 at 10.
    EXPECT_EQ(byId, (std::map<int, std::string>{{1, "1"}, {2, "10"}}));
    // Counts violations across all six renders of the session.
    EXPECT_EQ(s.session.host.log().violationCount(), 0u) << s.session.host.log().violationReport();
}

// Covers a shifted origin, row padding, negative row bytes and all three together, each of which
// must give the same top-first request.
TEST(RenderBridge, RowsArriveTopFirstFromAnyLayout)
{
    RenderSession s;
    const ImageLayout layouts[] = {
        layoutOf(0, 0), layoutOf(100, 50), layoutOf(0, 0, 5), layoutOf(0, 0, 0, true),
        layoutOf(-7, 3, 2, true),
    };
    for (const ImageLayout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.x1 << "," << layout.y1 << " pad " << layout.rowPadding
                                        << (layout.negativeRowBytes ? " negative" : ""));
        // 1 x 2 RGB: red below, blue above.
        Image source(1, 2, PixelDepth::Byte, Components::RGB, layout);
        Image output(1, 2, PixelDepth::Byte, Components::RGB, layout);
        // Red sits in the lower row y1 and blue in the row above it.
        source.setComponent(layout.x1, layout.y1, 0, 1.0f);
        source.setComponent(layout.x1, layout.y1 + 1, 2, 1.0f);
        ASSERT_EQ(s.instance().render(source, output), kOfxStatOK);
        const Request r = lastRequest(s.env.record);
        // The top pixel, blue, comes first as A 255, R 0, G 0, B 255. The red one follows as 255,
        // 255, 0, 0.
        const std::vector<uint8_t> expected = {255, 0, 0, 255, 255, 255, 0, 0};
        EXPECT_EQ(r.pixels, expected);
        // And back: blue inverted is yellow, above; red inverted is cyan, below.
        EXPECT_EQ(output.component(layout.x1, layout.y1 + 1, 0), 1.0f);
        EXPECT_EQ(output.component(layout.x1, layout.y1 + 1, 2), 0.0f);
        EXPECT_EQ(output.component(layout.x1, layout.y1, 0), 0.0f);
    }
}

// A window of -2 to 6 is cut to the output's 0 to 4 on both axes, and source pixels lie only at 1
// and 2.
TEST(RenderBridge, WindowIsClippedToBothImages)
{
    RenderSession s;
    Image source(2, 2, PixelDepth::Byte, Components::RGBA, layoutOf(1, 1));
    source.setPremultiplication("OfxImageAlphaUnPremultiplied");
    source.fill(1.0f, 1.0f, 1.0f, 1.0f);
    Image output(4, 4, PixelDepth::Byte, Components::RGBA, layoutOf(0, 0, 3));
    output.setPremultiplication("OfxImageAlphaUnPremultiplied");
    // Each output row is 4 pixels × 4 bytes plus 3 padding bytes, so 19 bytes, of which 16 to 18
    // are padding; this copy is what they are checked against.
    const std::vector<uint8_t> paddingBefore = output.storage();
    ASSERT_EQ(s.instance().render(source, output, inWindow(OfxRectI{-2, -2, 6, 6})), kOfxStatOK);
    const Request r = lastRequest(s.env.record);
    ASSERT_EQ(r.header.width, 4); // only what the output holds
    ASSERT_EQ(r.header.height, 4);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            // Request row 0 is the top, so for 4 rows y is 3 - row.
            const int y = 3 - row;
            const bool inSource = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // Byte 0 is alpha: 255 inside the source, and 0 where the window lies outside it.
            EXPECT_EQ(r.pixels[size_t(row * 4 + x) * 4], inSource ? 255 : 0) << x << "," << y;
            EXPECT_EQ(output.component(x, y, 3), inSource ? 1.0f : 0.0f);
        }
    // Row padding of the output stays as it was.
    for (int row = 0; row < 4; ++row)
        for (int p = 16; p < 19; ++p)
            EXPECT_EQ(output.storage()[size_t(row * 19 + p)], paddingBefore[size_t(row * 19 + p)]);
}

// The windows have zero width, x1 above x2, and lie outside both images. Each must fail before
// anything is sent, and the record must show no render.
TEST(RenderBridge, EmptyOrInvertedWindowFailsWithoutARequest)
{
    RenderSession s;
    Image source(4, 4, PixelDepth::Byte, Components::RGBA);
    Image output(4, 4, PixelDepth::Byte, Components::RGBA);
    for (const OfxRectI w : {OfxRectI{2, 2, 2, 4}, OfxRectI{3, 0, 1, 4}, OfxRectI{10, 10, 12, 12}})
        EXPECT_EQ(s.instance().render(source, output, inWindow(w)), kOfxStatFailed);
    EXPECT_TRUE(recorded(s.env.record, M2S_Render).empty());
}

class RefusedRender : public testing::TestWithParam<const char*> {};

TEST_P(RefusedRender, LeavesTheOutputUntouched)
{
    // Per the stub, status-1 replies with status 1, and short-reply sends a header with no rows.
    RenderSession s(GetParam());
    Image source(6, 2, PixelDepth::Float, Components::RGBA);
    source.fill(0.5f, 0.5f, 0.5f, 1.0f);
    Image output(6, 2, PixelDepth::Float, Components::RGBA);
    output.fill(0.25f, 0.25f, 0.25f, 0.25f);
    const std::vector<uint8_t> before = output.storage();
    EXPECT_EQ(s.instance().render(source, output), kOfxStatFailed);
    // Byte-identical storage shows that no part of the reply was written.
    EXPECT_EQ(output.storage(), before);
    ASSERT_FALSE(s.session.host.log().messages().empty());
    EXPECT_EQ(s.session.host.log().messages().back().type, "OfxMessageError");
}
INSTANTIATE_TEST_SUITE_P(Replies, RefusedRender, testing::Values("status-1", "short-reply"));

// Thirty-two renders with ids 0 to 31 over eight threads. The stub answers each after a random
// pause, so replies come back out of order, and each output must still hold its own frame's
// inversion.
TEST(RenderBridge, EightThreadsEachGetTheirOwnFrame)
{
    RenderSession s;
    constexpr int kThreads = 8, kFrames = 4;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int f = 0; f < kFrames; ++f) {
                const int id = t * kFrames + f;
                Image source(33, 17, PixelDepth::Short, Components::RGBA);
                source.setPremultiplication("OfxImageAlphaUnPremultiplied");
                // The largest id, 31, gives a blue of 93/255, well inside one byte, so each id
                // stays distinct on the wire.
                source.fill(float(id) / 255.0f, float(2 * id) / 255.0f, float(3 * id) / 255.0f, 1.0f);
                Image output(33, 17, PixelDepth::Short, Components::RGBA);
                output.setPremultiplication("OfxImageAlphaUnPremultiplied");
                // The failures counter is shared by every thread, so it is atomic; a failed render
                // skips that frame's pixel checks.
                if (s.instance().render(source, output, atTime(double(id))) != kOfxStatOK) {
                    ++failures;
                    continue;
                }
                // Samples x 0, 16 and 32 and y 0, 8 and 16 for R, G and B. Component c is expected
                // to be 1 - (c + 1) × id / 255.
                for (int c = 0; c < 3; ++c)
                    for (int y = 0; y < 17; y += 8)
                        for (int x = 0; x < 33; x += 16)
                            if (std::abs(output.component(x, y, c) - (1.0f - float((c + 1) * id) / 255.0f)) > 1e-6f)
                                ++failures;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    // Exactly one recorded request per frame, so none was repeated or lost.
    EXPECT_EQ(recorded(s.env.record, M2S_Render).size(), size_t(kThreads * kFrames));
}
