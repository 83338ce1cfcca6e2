// The Esquisse child program driven over the real channel, the way a plug-in drives it.

#include "DrawTestSupport.h"

#include "channel/Message.h"
#include "child/tests/TestMaster.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace V = Pelqa::VRPC;
using namespace Pelqa::Child::Testing;

// A clip is often drawn in pieces (render nodes, a re-render after a restart): one frame with
// the same values must come out of every process with the same bytes, grain included.
TEST(DrawChild, OneFrameGivesTheSameBytesInTwoProcesses)
{
    const Bytes request = renderPayload(96, 64, DrawTest::valuesText({}, 1), 1, 7);
    EXPECT_TRUE(sameBytesInTwoProcesses(PELQA_ESQUISSE_CHILD, request));
}

namespace {

// A render request of a test picture scaled to width x height, 1 or 2 bytes per channel (the
// 16-bit range 0..32768).
Bytes pictureRequest(const char* name, int width, int height, const std::string& values, int8_t depth)
{
    const QImage picture = QImage(QString(PELQA_TESTDATA_DIR "/") + name)
                               .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    Bytes request = renderPayload(width, height, values, depth);
    uint8_t* out = request.data() + request.size() - size_t(4) * size_t(depth) * size_t(width) * size_t(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = picture.pixel(x, y);
            for (int v : {qAlpha(p), qRed(p), qGreen(p), qBlue(p)}) {
                if (depth == 1) {
                    *out++ = uint8_t(v);
                } else {
                    const uint16_t deep = uint16_t((v * 32768 + 127) / 255);
                    *out++ = uint8_t(deep & 0xff);
                    *out++ = uint8_t(deep >> 8);
                }
            }
        }
    }
    return request;
}

} // namespace

// Render nodes have different core counts, and a host may draw with any number of workers: the
// drawing depends on the frame and the values only. Small frames, crowded with strokes, grain on.
TEST(DrawChild, OneFrameGivesTheSameBytesWithAnyNumberOfWorkers)
{
    DrawTest::GrafelDraw_paramsUi colourShading;
    colourShading.blackWhite = false;
    colourShading.numStrokes = 200;
    colourShading.dispersion = 60;
    struct Case {
        const char* what;
        DrawTest::GrafelDraw_paramsUi values;
        int8_t depth;
    };
    const Case cases[] = {{"default values, 8-bit", {}, 1},
                          {"colour, many shading strokes, 8-bit", colourShading, 1},
                          {"default values, 16-bit", {}, 2}};
    for (const Case& c : cases) {
        const Bytes request = pictureRequest("chelsea.png", 240, 160, DrawTest::valuesText(c.values, 1), c.depth);
        const V::Message one = renderInFreshChild(PELQA_ESQUISSE_CHILD, request, {"PELQA_WORKERS=1"});
        ASSERT_EQ(one.type, V::S2M_Rendered) << c.what;
        ASSERT_EQ(replyStatus(one), 0) << c.what;
        for (const char* workers : {"2", "3", "8", "8"}) {
            const V::Message many =
                renderInFreshChild(PELQA_ESQUISSE_CHILD, request, {std::string("PELQA_WORKERS=") + workers});
            EXPECT_TRUE(many.data == one.data) << c.what << ", " << workers << " workers";
        }
    }
}
