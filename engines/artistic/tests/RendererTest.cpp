#include "engines/artistic/ArtisticEdition.h"
#include "engines/common/DeepPixels.h"

#include "ArtisticTestSupport.h"

#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "child/RenderBoundary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <cstring>

#include <time.h>

using namespace ArtisticTest;
using namespace Pelqa::Artistic;
using Pelqa::eightToDeep;
using Bytes = std::vector<uint8_t>;

namespace {

// A render request payload; `rows` are already in the request's depth.
Bytes requestPayload(int32_t w, int32_t h, const std::string& values, int8_t bytesPerChannel, const Bytes& rows)
{
    Pelqa::VRPC::RenderRequestHeader header;
    header.width = w;
    header.height = h;
    header.bytesPerChannel = bytesPerChannel;
    Bytes payload(size_t(Pelqa::VRPC::renderRequestSize(header, values)));
    uint8_t* out = Pelqa::VRPC::writeRenderRequest(header, values, payload.data());
    if (!rows.empty())
        std::memcpy(out, rows.data(), rows.size());
    return payload;
}

// An opaque picture with soft shapes, so that strokes have edges to follow.
Bytes picture(int32_t w, int32_t h)
{
    Bytes rows;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // In 64 bits: the strips are far wider than a square's side would overflow.
            const int64_t dx = x - w / 2, dy = y - h / 2, r = h / 3;
            const bool inside = dx * dx + dy * dy < r * r;
            rows.push_back(uint8_t(200 + (x % 50)));            // A
            rows.push_back(inside ? 30 : uint8_t(4 * x));       // R
            rows.push_back(uint8_t(3 * y));                     // G
            rows.push_back(inside ? 200 : uint8_t(255 - 2 * y)); // B
        }
    }
    return rows;
}

Bytes toDeep(const Bytes& rows)
{
    Bytes deep(rows.size() * 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint16_t v = eightToDeep(rows[i]);
        std::memcpy(&deep[2 * i], &v, 2);
    }
    return deep;
}

// The reply the child core's render boundary sends for the payload, drawn by this edition.
Bytes render(const Bytes& payload)
{
    Pelqa::VRPC::Message request;
    request.type = Pelqa::VRPC::M2S_Render;
    request.data = payload;
    const Pelqa::PlaneBuffer<uint8_t> reply = Pelqa::Child::drawRenderReply(request, &Core::vrpc_renderer, 0);
    return Bytes(reply.data(), reply.data() + reply.size());
}

} // namespace

TEST(ArtisticRenderer, DegenerateSidesDrawOrPassThrough)
{
    // Simplicity 100 draws on a work image four times smaller than the frame.
    GrafelArtistic_paramsUi ui;
    ui.simplicity = 100;
    const std::string simple = valuesText(ui, 1);
    struct Case {
        int32_t w, h;
    } const cases[] = {{INT32_MAX, 0}, {0, INT32_MAX}, {1, 5000}, {5000, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Bytes rows = c.w > 0 && c.h > 0 ? picture(c.w, c.h) : Bytes{};
        const Bytes reply = render(requestPayload(c.w, c.h, simple, 1, rows));
        if (rows.empty()) {
            // Nothing to draw: an empty drawing, or refused when its rows could not be addressed.
            EXPECT_TRUE(reply.size() == 8u || reply.empty()) << reply.size();
            continue;
        }
        ASSERT_EQ(reply.size(), 8u + rows.size());
        // Drawn, not left blank: some pixel is darker than the paper.
        bool drawn = false;
        for (size_t i = 8; i < reply.size() && !drawn; i += 4)
            drawn = reply[i + 1] < 250 || reply[i + 2] < 250 || reply[i + 3] < 250;
        EXPECT_TRUE(drawn);
    }
}

TEST(ArtisticRenderer, ExtremeSamplingRatiosDrawInBoundedTime)
{
    struct Ratios {
        int32_t xNum;
        uint32_t xDen;
        int32_t yNum;
        uint32_t yDen;
    } const cases[] = {{1, 0xFFFFFFFFu, 1, 0xFFFFFFFFu}, {INT32_MAX, 1, INT32_MAX, 1}, {1, 0xFFFFFFFFu, INT32_MAX, 1}};
    for (const Ratios& r : cases) {
        Bytes payload = requestPayload(16, 16, "", 1, picture(16, 16));
        Pelqa::VRPC::RenderRequestHeader header;
        std::memcpy(&header, payload.data(), sizeof header);
        header.sampleXNum = r.xNum;
        header.sampleXDen = r.xDen;
        header.sampleYNum = r.yNum;
        header.sampleYDen = r.yDen;
        std::memcpy(payload.data(), &header, sizeof header);
        const auto start = std::chrono::steady_clock::now();
        const Bytes reply = render(payload);
        EXPECT_EQ(reply.size(), 8u + 16u * 16u * 4u);
        // Unclamped, a ratio like these kept every core busy for minutes on this frame.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

// Processor time of all threads, in seconds.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Processor seconds to draw a w x h frame at the given sampling with the table's default values.
double drawingCost(int32_t w, int32_t h, int32_t xNum, uint32_t xDen, int32_t yNum, uint32_t yDen)
{
    Bytes payload = requestPayload(w, h, valuesText({}, 1), 1, picture(w, h));
    Pelqa::VRPC::RenderRequestHeader header;
    std::memcpy(&header, payload.data(), sizeof header);
    header.sampleXNum = xNum;
    header.sampleXDen = xDen;
    header.sampleYNum = yNum;
    header.sampleYDen = yDen;
    std::memcpy(payload.data(), &header, sizeof header);
    const double start = processCpuSeconds();
    const Bytes reply = render(payload);
    const double cost = processCpuSeconds() - start;
    EXPECT_EQ(reply.size(), 8u + size_t(w) * size_t(h) * 4u);
    return cost;
}

// Strips and one-sided sampling once made a frame's cost grow with the square of its long side
// (stroke counts, lengths and the colour-gated mean's radius followed the diagonal alone): 4096 x 48
// at 1/64 across took 10 s, 65536 x 48 never finished. Any shape and sampling must now cost about
// what a square frame of as many pixels costs. Processor time of the whole process, so neither
// the machine's load nor the worker count matters much; the shapes took 4 to 150 times the square's.
TEST(ArtisticRenderer, StripsAndOneSidedSamplingCostAboutWhatASquareOfTheSameAreaDoes)
{
#ifdef PELQA_TSAN
    // On one worker there is nothing for the thread checker to see, and its instrumentation makes
    // these twenty frames outlast the test's time limit; the other builds check the costs.
    GTEST_SKIP() << "one worker: nothing for the thread checker here";
#endif
    // One worker, as the other tests of this program that start the pool ask for.
    setenv("PELQA_WORKERS", "1", 1);
    struct Case {
        int32_t w, h;
        int32_t xNum;
        uint32_t xDen;
        int32_t yNum;
        uint32_t yDen;
        // How many times the square's cost the shape may take. A strip sampled at 1/64 has a work
        // image of a few thousand pixels, over which a round's strokes lie on top of each other, so
        // each seed's score replays most of the round: about four times the square on an idle
        // machine, where the fault took seconds (hundreds of times).
        double most;
    } const cases[] = {
        {4096, 48, 1, 64, 1, 1, 6.0},  // a strip sampled coarsely along its length
        {48, 4096, 1, 1, 1, 64, 6.0},  // the same on end
        {2048, 96, 1, 64, 64, 1, 3.0}, // one direction 1/64, the other 64/1
        {300000, 1, 1, 1, 1, 1, 3.0},  // one long row
        {1, 300000, 1, 1, 1, 1, 3.0},  // one long column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.xNum << "/" << c.xDen << ", "
                                        << c.yNum << "/" << c.yDen);
        const int32_t side = int32_t(std::lround(std::sqrt(double(c.w) * c.h)));
        // The best of three runs each: a hiccup (a slow page fault on a crowded machine, which
        // counts as the process's own time) must not decide, and two runs were not always enough.
        const auto best = [](auto cost) { return std::min({cost(), cost(), cost()}); };
        const double square = best([&] { return drawingCost(side, side, 1, 1, 1, 1); });
        const double shape = best([&] { return drawingCost(c.w, c.h, c.xNum, c.xDen, c.yNum, c.yDen); });
        EXPECT_LT(shape, c.most * square + 0.05) << shape << " s against " << square << " s";
    }
}

TEST(ArtisticRenderer, ChosenPresetReplacesTheTextByFrameSize)
{
    const int32_t natural = presetValue("PELQA Natural [Color]");
    GrafelArtistic_paramsUi own;
    own.strokeWidth = 3;
    const Pelqa::Params::Tree values = Pelqa::VRPC::deserialize(valuesText(own, natural));
    EXPECT_EQ(Core::renderParams(values, 1920, 1080, 0), variantOf("PELQA Natural [Color]", 1));
    EXPECT_EQ(Core::renderParams(values, 1279, 720, 0), variantOf("PELQA Natural [Color]", 2));
    EXPECT_EQ(Core::renderParams(values, 2048, 1080, 0), variantOf("PELQA Natural [Color]", 0));
    // Hosts that apply presets themselves, "Custom", and values beyond the list keep the text.
    EXPECT_EQ(Core::renderParams(values, 1920, 1080, 1), own);
    for (int32_t p : {0, 1, 99}) {
        const Pelqa::Params::Tree custom = Pelqa::VRPC::deserialize(valuesText(own, p));
        EXPECT_EQ(Core::renderParams(custom, 1920, 1080, 0), own) << p;
    }
    // An empty text: every value 0 or false, no preset.
    EXPECT_EQ(Core::renderParams(Pelqa::Params::Tree{}, 1920, 1080, 0),
              readParamsUi(Pelqa::Params::Tree{}));
}

// A deep request is drawn from the same 8-bit picture and gives the same drawing back in the
// deep range, with the request's own alpha.
TEST(ArtisticRenderer, DeepRequestDrawsLikeTheEightBitOne)
{
    setenv("PELQA_WORKERS", "1", 1);   // one worker: stroke placement is then reproducible
    const int32_t w = 96, h = 64;
    const std::string values = valuesText({}, presetValue("PELQA Grafelbook [Color]"));
    const Bytes rows = picture(w, h);
    Bytes deepRows = toDeep(rows);
    for (size_t i = 0; i < deepRows.size(); i += 8)
        deepRows[i] ^= 1;   // alpha words between two 8-bit steps

    const Bytes eight = render(requestPayload(w, h, values, 1, rows));
    const Bytes deep = render(requestPayload(w, h, values, 2, deepRows));
    ASSERT_EQ(eight.size(), 8u + size_t(w) * h * 4);
    ASSERT_EQ(deep.size(), 8u + size_t(w) * h * 8);
    EXPECT_EQ(std::memcmp(deep.data(), "\0\0\0\0\0\0\0\0", 8), 0);

    for (size_t i = 0; i < size_t(w) * h * 4; ++i) {
        uint16_t v;
        std::memcpy(&v, deep.data() + 8 + 2 * i, 2);
        if (i % 4 == 0)
            ASSERT_EQ(0, std::memcmp(&v, &deepRows[2 * i], 2)) << "alpha of pixel " << i / 4;
        else
            ASSERT_EQ(v, eightToDeep(eight[8 + i])) << "channel " << i;
    }
    // Alpha comes from the source; the drawing is not a copy of it.
    EXPECT_EQ(eight[8], rows[0]);
    EXPECT_FALSE(std::equal(rows.begin(), rows.end(), eight.begin() + 8));
}
