// The Artistic child program driven over the real channel, the way the plug-ins drive it.

#include "ArtisticTestSupport.h"

#include "channel/Message.h"
#include "child/tests/TestMaster.h"

#include <gtest/gtest.h>


namespace V = Pelqa::VRPC;
using namespace Pelqa::Child::Testing;

namespace {

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string golden()
{
    return Pelqa::ParamsTest::readFile(ARTISTIC_TEST_DIR "/description.golden");
}

} // namespace

TEST(ArtisticChild, AnswersParameterRequests)
{
    TestMaster master;
    master.spawn(PELQA_ARTISTIC_CHILD);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    V::Message reply = master.request(V::M2S_ParamsSetup, bytesOf(uint32_t(3)));
    ASSERT_EQ(reply.type, V::S2M_ParamStr);
    EXPECT_EQ(textOf(reply), golden());

    // The OpenFX plug-in's change requests carry 0 x 0: the SD variant.
    const int32_t natural = ArtisticTest::presetValue("PELQA Natural [Color]");
    Bytes change = bytesOf(int32_t(31), int32_t(0), int32_t(0));
    const std::string values = ArtisticTest::valuesText({}, natural);
    change.insert(change.end(), values.begin(), values.end());
    reply = master.request(V::M2S_ParamChanged, change);
    ASSERT_EQ(reply.type, V::S2M_ParamChanges);
    EXPECT_NE(textOf(reply).find("id 11\n    value 40\n    force true"), std::string::npos);

    reply = master.request(V::M2S_UpdateUI, textBytes(values));
    ASSERT_EQ(reply.type, V::S2M_ParamChanges);
    EXPECT_TRUE(reply.data.empty());
}

TEST(ArtisticChild, RendersFramesAndRefusesBrokenRequests)
{
    TestMaster master;
    master.spawn(PELQA_ARTISTIC_CHILD, {"PELQA_WORKERS=2"});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);
    ASSERT_EQ(master.request(V::M2S_ParamsSetup, bytesOf(uint32_t(3))).type, V::S2M_ParamStr);

    const std::string values = ArtisticTest::valuesText({}, 2);
    for (int8_t depth : {1, 2}) {
        SCOPED_TRACE(int(depth));
        const V::Message reply = master.request(V::M2S_Render, renderPayload(64, 48, values, depth, 7));
        ASSERT_EQ(reply.type, V::S2M_Rendered);
        EXPECT_EQ(replyStatus(reply), 0);
        EXPECT_EQ(reply.data.size(), 8u + 64 * 48 * 4 * size_t(depth));
    }

    // Rows missing from the payload: refused with a status, never read past the end.
    Bytes shortRows = renderPayload(64, 48, values, 1, 7);
    shortRows.resize(shortRows.size() - 1);
    V::Message reply = master.request(V::M2S_Render, shortRows);
    ASSERT_EQ(reply.type, V::S2M_Rendered);
    EXPECT_EQ(replyStatus(reply), 1);
    EXPECT_EQ(reply.data.size(), 8u);

    // An empty frame is drawn (nothing to draw) and answered at once.
    reply = master.request(V::M2S_Render, renderPayload(0, 0, "", 1));
    ASSERT_EQ(reply.type, V::S2M_Rendered);
    EXPECT_EQ(replyStatus(reply), 0);
}

// A clip is often drawn in pieces (render nodes, a re-render after a restart): one frame with
// the same values must come out of every process with the same bytes, grain included.
TEST(ArtisticChild, OneFrameGivesTheSameBytesInTwoProcesses)
{
    const Bytes request = renderPayload(96, 64, ArtisticTest::valuesText({}, 1), 1, 7);
    EXPECT_TRUE(sameBytesInTwoProcesses(PELQA_ARTISTIC_CHILD, request));
}
