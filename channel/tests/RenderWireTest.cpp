// The front ends' side of the render wire format: the request size and the check of a reply.

#include "channel/Message.h"
#include "channel/RenderWire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

namespace Pelqa::VRPC {
namespace {

Message replyOf(int32_t type, int32_t status, size_t rowBytes)
{
    Message m;
    m.type = type;
    m.data.assign(sizeof(RenderReplyHeader) + rowBytes, 0);
    std::memcpy(m.data.data(), &status, sizeof status);
    m.size = int32_t(m.data.size());
    return m;
}

TEST(RenderWire, ReplyIsCheckedForTypeStatusAndSize)
{
    const int64_t rows = 2 * 3 * 4;
    Message shortReply = replyOf(S2M_Rendered, 0, 0);
    shortReply.data.resize(7);
    const struct {
        const char* name;
        Message reply;
        RenderReplyError error;
        int32_t status;
    } cases[] = {
        {"drawn", replyOf(S2M_Rendered, 0, rows), RenderReplyError::None, 0},
        {"time-out or shutdown", Message{}, RenderReplyError::NoReply, kRenderFailed},
        {"another answer", replyOf(S2M_ParamChanges, 0, rows), RenderReplyError::WrongType, kRenderFailed},
        {"7 bytes", shortReply, RenderReplyError::ShortHeader, kRenderFailed},
        {"refused", replyOf(S2M_Rendered, 1, 0), RenderReplyError::NotDrawn, 1},
        {"refused with rows", replyOf(S2M_Rendered, -3, rows), RenderReplyError::NotDrawn, -3},
        {"one byte short", replyOf(S2M_Rendered, 0, rows - 1), RenderReplyError::WrongSize, 0},
        {"one byte over", replyOf(S2M_Rendered, 0, rows + 1), RenderReplyError::WrongSize, 0},
    };
    for (const auto& c : cases) {
        const RenderReplyView view = readRenderReply(c.reply, rows);
        EXPECT_EQ(view.error, c.error) << c.name;
        EXPECT_EQ(view.status, c.status) << c.name;
        EXPECT_EQ(view.rows, c.error == RenderReplyError::None ? c.reply.data.data() + 8 : nullptr)
            << c.name;
    }
}

TEST(RenderWire, RequestSizeRefusesWhatNoChildWouldAccept)
{
    RenderRequestHeader header;
    header.width = 3;
    header.height = 2;
    EXPECT_EQ(renderRequestSize(header, "abcd"), 40 + 4 + 24);
    header.bytesPerChannel = 2;
    EXPECT_EQ(renderRequestSize(header, ""), 40 + 48);
    // Sizes never wrap around: beyond 32 bits they are exact, beyond 64 bits they saturate.
    header.width = INT32_MAX;
    header.height = 1;
    EXPECT_EQ(renderRequestSize(header, ""), 40 + 8 * int64_t(INT32_MAX));
    header.height = INT32_MAX;
    EXPECT_EQ(renderRequestSize(header, ""), INT64_MAX);

    for (auto [w, h, depth] : {std::tuple{-1, 2, 1}, std::tuple{2, -1, 1}, std::tuple{2, 2, 0},
                               std::tuple{2, 2, 3}, std::tuple{2, 2, 4}}) {
        header.width = w;
        header.height = h;
        header.bytesPerChannel = int8_t(depth);
        EXPECT_EQ(renderRequestSize(header, "x"), -1) << w << "x" << h << " depth " << depth;
    }
}

// The figures worked out from the layouts: a message carries 150,568,576 bytes (a slot of
// 150,568,632 less its 56-byte header); a request's header takes 40 of them and a reply's 8.
// With T bytes of values text, (150,568,576 - 40 - T) / (4 x bytes per channel) pixels fit:
//   T = 0      150,568,536 / 4 = 37,642,134   (/ 8 = 18,821,067)
//   T = 695    150,567,841 / 4 = 37,641,960   (the OpenFX plug-in's text at its defaults)
//   T = 2,532  150,566,004 / 4 = 37,641,501   (the After Effects plug-in's, in English)
//   T = 4,096  150,564,440 / 4 = 37,641,110   (/ 8 = 18,820,555: the tools' figures)
// A text that leaves no room for a pixel, or no room at all, gives 0.
TEST(RenderWire, LargestFrameIsWhatTheRequestHolds)
{
    const struct {
        int64_t text;
        int32_t bytesPerChannel;
        int64_t pixels;
    } cases[] = {
        {0, 1, 37'642'134},    {0, 2, 18'821'067},     {695, 1, 37'641'960}, {2'532, 1, 37'641'501},
        {4'096, 1, 37'641'110}, {4'096, 2, 18'820'555}, {150'568'533, 1, 0},  {150'568'600, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(largestFramePixels(c.text, c.bytesPerChannel), c.pixels)
            << c.text << " bytes of text, " << c.bytesPerChannel << " a channel";
        if (c.pixels == 0)
            continue;
        // The request of that many pixels fits one message and a pixel more does not.
        RenderRequestHeader header;
        header.bytesPerChannel = int8_t(c.bytesPerChannel);
        header.height = 1;
        const std::string text(size_t(c.text), 'v');
        header.width = int32_t(c.pixels);
        EXPECT_LE(renderRequestSize(header, text), MAX_PAYLOAD) << c.text;
        header.width += 1;
        EXPECT_GT(renderRequestSize(header, text), MAX_PAYLOAD) << c.text;
    }
    EXPECT_EQ(largestFramePixels(kValuesTextRoom, 1), 37'641'110);
}

} // namespace
} // namespace Pelqa::VRPC
