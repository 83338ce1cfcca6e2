// The Esquisse child program driven over the real channel, the way a plug-in drives it.

#include "DrawTestSupport.h"

#include "channel/Message.h"
#include "child/tests/TestMaster.h"

#include <gtest/gtest.h>

namespace V = Pelqa::VRPC;
using namespace Pelqa::Child::Testing;

// A clip is often drawn in pieces (render nodes, a re-render after a restart): one frame with
// the same values must come out of every process with the same bytes, grain included.
TEST(DrawChild, OneFrameGivesTheSameBytesInTwoProcesses)
{
    const Bytes request = renderPayload(96, 64, DrawTest::valuesText({}, 1), 1, 7);
    EXPECT_TRUE(sameBytesInTwoProcesses(PELQA_ESQUISSE_CHILD, request));
}
