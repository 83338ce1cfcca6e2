// The Classic child program driven over the real channel, the way a plug-in would drive it.

#include "ClassicTestSupport.h"

#include "channel/Message.h"
#include "child/tests/TestMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace V = Pelqa::VRPC;
using namespace Pelqa::Child::Testing;

namespace {

std::string golden()
{
    return Pelqa::ParamsTest::readFile(CLASSIC_TEST_DIR "/description.golden");
}

void putInt(Bytes& payload, size_t offset, int32_t value)
{
    std::memcpy(payload.data() + offset, &value, sizeof value);
}

// A render request whose frame looks like a picture rather than a byte ramp: a dark disc and a
// coloured one over a ramp with stripes, so that the strokes meet flat places, gradients and
// edges. Deep frames carry the same picture in 16-bit words (0..32768).
Bytes pictureRequest(int32_t width, int32_t height, const std::string& values, int8_t depth)
{
    Bytes request = renderPayload(width, height, values, depth);
    uint8_t* pixels = request.data() + 40 + values.size();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float dx1 = x - 0.3f * width, dy1 = y - 0.4f * height;
            const float dx2 = x - 0.7f * width, dy2 = y - 0.6f * height;
            const bool disc1 = dx1 * dx1 + dy1 * dy1 < 0.05f * width * height;
            const bool disc2 = dx2 * dx2 + dy2 * dy2 < 0.03f * width * height;
            const int stripes = ((x + 2 * y) / 6) % 2 ? 60 : 0;
            const int argb[4] = {255, disc1 ? 30 : std::min(255, 90 + x * 150 / width + stripes / 2),
                                 disc1 ? 30 : disc2 ? 40 : 110 + y * 100 / height, disc1 ? 40 : disc2 ? 220 : 140 + stripes};
            for (int c = 0; c < 4; ++c) {
                uint8_t* at = pixels + (size_t(y) * width + x) * 4 * depth + c * depth;
                if (depth == 1) {
                    *at = uint8_t(argb[c]);
                } else {
                    const uint16_t word = uint16_t(argb[c] * 32768 / 255);
                    std::memcpy(at, &word, sizeof word);
                }
            }
        }
    return request;
}

} // namespace

TEST(ClassicChild, AnswersParameterRequests)
{
    TestMaster master;
    master.spawn(PELQA_CLASSIC_CHILD);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    V::Message reply = master.request(V::M2S_ParamsSetup, bytesOf(uint32_t(3)));
    ASSERT_EQ(reply.type, V::S2M_ParamStr);
    EXPECT_EQ(textOf(reply), golden());

    // Width and height 0: the SD variant, whose simplicity is 0 and whose strokes are darker.
    const int32_t academic = ClassicTest::presetValue("PELQA Academic [B&W]");
    Bytes change = bytesOf(int32_t(27), int32_t(0), int32_t(0));
    const std::string values = ClassicTest::valuesText({}, academic);
    change.insert(change.end(), values.begin(), values.end());
    reply = master.request(V::M2S_ParamChanged, change);
    ASSERT_EQ(reply.type, V::S2M_ParamChanges);
    EXPECT_EQ(textOf(reply).rfind("param\n{\n    id 18\n    value 0\n    force true\n}\n", 0), 0u);
    EXPECT_NE(textOf(reply).find("id 12\n    value 55\n    force true"), std::string::npos);

    reply = master.request(V::M2S_UpdateUI, Bytes(values.begin(), values.end()));
    ASSERT_EQ(reply.type, V::S2M_ParamChanges);
    EXPECT_TRUE(reply.data.empty());
}

TEST(ClassicChild, RendersAtBothDepthsAndOddRequests)
{
    TestMaster master;
    master.spawn(PELQA_CLASSIC_CHILD, {"PELQA_WORKERS=2"});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);
    // No parameter set-up first: the render is the first user of the preset list.
    const std::string values = ClassicTest::valuesText({}, ClassicTest::presetValue("PELQA Intense [Color]"));
    for (int8_t depth : {1, 2}) {
        SCOPED_TRACE(int(depth));
        const Bytes request = renderPayload(96, 64, values, depth, 7);
        const V::Message reply = master.request(V::M2S_Render, request);
        ASSERT_EQ(reply.type, V::S2M_Rendered);
        ASSERT_EQ(replyStatus(reply), 0);
        ASSERT_EQ(reply.data.size(), 8u + 96 * 64 * 4 * size_t(depth));
        // Alpha comes back as it was sent, also the deep frame's 16-bit words.
        const size_t rows = 40 + values.size();
        for (size_t p = 0; p < 96 * 64; ++p)
            for (int b = 0; b < depth; ++b)
                ASSERT_EQ(reply.data[8 + p * 4 * depth + b], request[rows + p * 4 * depth + b]) << "pixel " << p;
    }

    // A time step of 0, no sampling, a frame smaller than the simplicity: drawn, not trapped.
    Bytes odd = renderPayload(3, 2, ClassicTest::valuesText([] {
        ClassicTest::GrafelClassic_paramsUi ui;
        ui.simplicity = 100;
        return ui;
    }(), 1), 1, 3);
    putInt(odd, 8, 0);   // sampleXNum
    putInt(odd, 16, 0);  // sampleYNum
    putInt(odd, 24, 7);  // time
    putInt(odd, 28, 0);  // timeStep
    V::Message reply = master.request(V::M2S_Render, odd);
    ASSERT_EQ(reply.type, V::S2M_Rendered);
    EXPECT_EQ(replyStatus(reply), 0);
    EXPECT_EQ(reply.data.size(), 8u + 3 * 2 * 4);

    // Rows missing from the payload: refused with a status.
    Bytes shortRows = renderPayload(64, 48, values, 1, 7);
    shortRows.resize(shortRows.size() - 1);
    reply = master.request(V::M2S_Render, shortRows);
    ASSERT_EQ(reply.type, V::S2M_Rendered);
    EXPECT_EQ(replyStatus(reply), 1);
}

// A clip is often drawn in pieces (render nodes, a re-render after a restart): one frame with
// the same values must come out of every process with the same bytes, grain included.
TEST(ClassicChild, OneFrameGivesTheSameBytesInTwoProcesses)
{
    const Bytes request = renderPayload(96, 64, ClassicTest::valuesText({}, 1), 1, 7);
    EXPECT_TRUE(sameBytesInTwoProcesses(PELQA_CLASSIC_CHILD, request));
}

// A frame must not depend on how many workers draw it: a still clip would twinkle, and a clip
// rendered in chunks by machines with different core counts would show seams. Grey at frame
// size, and colour at a work size below the frame with a vertical sampling of 1/2 (the strokes
// repainted at frame size, shifted by the sampling); grain on; 8-bit and deep frames.
TEST(ClassicChild, OneFrameGivesTheSameBytesWithAnyNumberOfWorkers)
{
    ClassicTest::GrafelClassic_paramsUi colour;
    colour.colored = true;
    colour.saturation = 40;
    colour.simplicity = 40;
    colour.number = 45;
    std::vector<Bytes> requests;
    for (int8_t depth : {1, 2}) {
        requests.push_back(pictureRequest(320, 200, ClassicTest::valuesText({}, 1), depth));
        Bytes sampled = pictureRequest(320, 200, ClassicTest::valuesText(colour, 1), depth);
        putInt(sampled, 20, 2); // sampleYDen: 1/2
        requests.push_back(sampled);
    }
    auto drawAll = [&](const std::string& workers) {
        TestMaster master;
        master.spawn(PELQA_CLASSIC_CHILD, {"PELQA_WORKERS=" + workers});
        EXPECT_EQ(master.handshake().type, V::S2M_Started);
        std::vector<Bytes> replies;
        for (const Bytes& request : requests) {
            const V::Message reply = master.request(V::M2S_Render, request, 60s);
            EXPECT_EQ(reply.type, V::S2M_Rendered) << workers << " workers";
            replies.push_back(reply.data);
        }
        return replies;
    };
    const std::vector<Bytes> one = drawAll("1");
    for (const char* workers : {"2", "3", "8", "8"}) {
        const std::vector<Bytes> many = drawAll(workers);
        for (size_t r = 0; r < requests.size(); ++r) {
            size_t differ = 0;
            for (size_t i = 0; i < std::min(one[r].size(), many[r].size()); ++i)
                differ += one[r][i] != many[r][i];
            EXPECT_TRUE(one[r].size() == many[r].size() && differ == 0)
                << "request " << r << " with " << workers << " workers: " << differ << " of " << one[r].size()
                << " bytes differ from one worker";
        }
    }
}
