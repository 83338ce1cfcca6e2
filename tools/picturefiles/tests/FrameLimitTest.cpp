// A picture one pixel larger than a frame can be, through each tool and each way it sends a
// frame: refused with status 1 before anything is drawn, naming the picture, within seconds,
// where the plug-in would have failed after loading it whole or the child would have drawn it.
// That the figure is the channel's, and that a frame of exactly the figure fits, is
// channel/tests/RenderWireTest.cpp's part (a frame of 37 million pixels takes the drawing
// engines minutes).

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

// The figures of tools/README.md plus one: 37,641,110 pixels sent with 8-bit rows, 18,820,555
// with 16-bit rows.
constexpr int kOverFrame = 37'641'111;
constexpr int kOverDeepFrame = 18'820'556;

struct LimitCase {
    std::string name;
    Tool tool;
    int width;          // of a picture of one row
    std::string extra;  // options after the tool's own
    bool sequence;      // ofx-render --frames 1-2: a small first frame, the large one second
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

// A width x 1 picture in an 8-bit BMP of 256 greys, the grey of every pixel 0: read by every tool
// at any width (PNG holds at most 1,000,000 columns, the PBM family 32,767).
std::string bmpRow(int width)
{
    const uint32_t rowBytes = (uint32_t(width) + 3) / 4 * 4;
    const uint32_t offset = 14 + 40 + 1024;
    std::string b = "BM";
    le32(b, offset + rowBytes);
    le32(b, 0);
    le32(b, offset);
    le32(b, 40);
    le32(b, uint32_t(width));
    le32(b, 1);
    le16(b, 1);
    le16(b, 8);
    for (uint32_t field : {0u, rowBytes, 2835u, 2835u, 256u, 0u})
        le32(b, field);
    for (uint32_t i = 0; i < 256; ++i)
        le32(b, i * 0x010101u);
    b.resize(offset + rowBytes, '\0');
    return b;
}

class FrameLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(FrameLimit, OnePixelOverIsRefusedBeforeDrawing)
{
    const LimitCase& c = GetParam();
    const Scratch scratch;
    // PGM holds a drawing of any width, so only the frame's size can be refused.
    std::string in = scratch / "large.bmp", out = scratch / "drawn.pgm", extra = c.extra;
    if (c.sequence) {
        writeFile(scratch / "frame1.bmp", bmpRow(2));
        in = scratch / "frame#.bmp";
        out = scratch / "drawn#.pgm";
        extra += " --frames 1-2";
    }
    writeFile(c.sequence ? scratch / "frame2.bmp" : in, bmpRow(c.width));

    const ToolRun r = run(toolCommandLine(c.tool, in, out) + extra);
    EXPECT_EQ(r.code, 1) << r.out;
    const std::string said = std::string(Pelqa::PluginTest::toolName(c.tool)) + ": the picture " +
        (c.sequence ? scratch / "frame2.bmp" : in) + " (" + std::to_string(c.width) +
        "x1) is larger than one frame can be for the drawing process";
    EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
    EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        EXPECT_NE(entry.path().extension(), ".pgm") << entry.path() << " was drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FrameLimit,
    testing::Values(LimitCase{"ofx", Tool::OfxRender, kOverFrame, "", false},
                    // Every frame's picture is checked before the first frame is drawn.
                    LimitCase{"ofx_sequence", Tool::OfxRender, kOverFrame, "", true},
                    LimitCase{"ae", Tool::AeRender, kOverFrame, "", false},
                    // A deep frame this large travels with 8-bit rows: the same figure.
                    LimitCase{"ae_16", Tool::AeRender, kOverFrame, " --depth 16", false},
                    LimitCase{"child", Tool::ChildRender, kOverFrame, "", false},
                    LimitCase{"child_deep", Tool::ChildRender, kOverDeepFrame, " --deep", false}),
    [](const testing::TestParamInfo<LimitCase>& row) { return row.param.name; });

} // namespace
