// The Classic child program driven over the real channel, the way a plug-in would drive it.

#include "ClassicTestSupport.h"

#include "channel/Message.h"
#include "child/tests/TestMaster.h"

#include <gtest/gtest.h>

#include <cstring>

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
