// Pictures through the real plug-in and the real Artistic child program.

#include "channel/tests/ScopedEnv.h"
#include "plugins/openfx/tests/PluginFixture.h"
#include "tools/ofxhost/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Pelqa::OfxTestHost;
using namespace Pelqa::OFX::Test;

namespace {

// A small picture with edges for the strokes to follow, and an alpha that varies.
void paint(Image& img)
{
    // A disc of radius 12 around (30, 20) has a fixed colour; elsewhere red rises with x, green
    // rises with y, and blue stays at 0.6.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool disc = std::hypot(x - 30.0, y - 20.0) < 12.0;
            img.setComponent(x, y, 0, disc ? 0.9f : float(x) / float(img.width()));
            img.setComponent(x, y, 1, disc ? 0.2f : float(y) / float(img.height()));
            img.setComponent(x, y, 2, disc ? 0.1f : 0.6f);
            // With four components, the left half is opaque and the right half has an alpha of
            // 128/255.
            if (img.componentCount() == 4)
                img.setComponent(x, y, 3, x < img.width() / 2 ? 1.0f : float(128) / 255.0f);
        }
}

} // namespace

class EndToEnd : public testing::TestWithParam<PixelDepth> {};

TEST_P(EndToEnd, DrawsTheFrameAndKeepsItsAlpha)
{
    TempDir dir;
    // Both variables are set to the temporary directory before the Session is built.
    const Pelqa::Testing::ScopedEnv rpcDir("PELQA_RPC_DIR", dir.path().string());
    const Pelqa::Testing::ScopedEnv logs("XDG_DATA_HOME", dir.path().string());
    Session session(builtBundlePath());
    Image source(64, 40, GetParam(), Components::RGBA);
    source.setPremultiplication("OfxImageAlphaUnPremultiplied");
    paint(source);
    Image output(64, 40, GetParam(), Components::RGBA);
    output.setPremultiplication("OfxImageAlphaUnPremultiplied");

    ASSERT_EQ(session.instance->render(source, output), kOfxStatOK);
    double changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            // Alpha may differ by at most one 8-bit step at any pixel, at every depth.
            ASSERT_NEAR(output.component(x, y, 3), source.component(x, y, 3), 1.0 / 255) << x << "," << y;
            for (int c = 0; c < 3; ++c)
                changed += std::abs(output.component(x, y, c) - source.component(x, y, c));
        }
    // A drawing, not a copy: on average the colours moved well beyond rounding.
    EXPECT_GT(changed / (64 * 40 * 3), 0.02);
    // The host's log must record no breach of the OpenFX rules during load and render.
    EXPECT_EQ(session.host.log().violationCount(), 0u) << session.host.log().violationReport();
}

INSTANTIATE_TEST_SUITE_P(Depths, EndToEnd,
                         testing::Values(PixelDepth::Byte, PixelDepth::Short, PixelDepth::Float),
                         [](const testing::TestParamInfo<PixelDepth>& i) {
                             // depthName gives OpenFX strings such as OfxBitDepthByte; dropping
                             // the 11-character "OfxBitDepth" prefix leaves a short test name.
                             return std::string(depthName(i.param)).substr(11); // "Byte", ...
                         });
