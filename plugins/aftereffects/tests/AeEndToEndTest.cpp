// The built bundle with the real Esquisse child program inside: a deep world, whose channels run
// from 0 to 32768, comes back drawn as the same picture as its 8-bit twin (a plug-in or child
// that took 16-bit channels as 0..65535 would draw a different, washed-out picture); and the
// About box opened through the plug-in finds the product page shipped in the bundle.

#include "plugins/aftereffects/tests/AeFixture.h"
#include "tools/aehost/AeHost.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace Pelqa::AeTestHost;
using namespace Pelqa::AE::Test;

namespace {

// Channel files and the plug-in's logs, for the whole test program: the plug-in chooses its log
// files once per process.
const fs::path& scratch()
{
    static const TempDir dir;
    return dir.path();
}

void useScratch()
{
    setenv("PELQA_RPC_DIR", scratch().c_str(), 1);
    setenv("XDG_DATA_HOME", scratch().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace

TEST(AeEndToEnd, DeepWorldDrawsLikeItsEightBitTwin)
{
    useScratch();
    // One worker: the drawing is then the same from one frame to the next.
    setenv("PELQA_WORKERS", "1", 1);
    AeHost host(PELQA_AE_BUNDLE);
    ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
    ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);

    constexpr int kW = 96, kH = 64;
    World in8(kW, kH, false), out8(kW, kH, false);
    in8.fillPattern(11);
    // Smooth shapes rather than noise, so the engine has edges to trace.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool inside = (x - 40) * (x - 40) + (y - 30) * (y - 30) < 400;
            in8.setChannel(x, y, 0, 255);
            in8.setChannel(x, y, 1, inside ? 200 : 30 + x);
            in8.setChannel(x, y, 2, inside ? 60 : 90);
            in8.setChannel(x, y, 3, uint32_t(40 + y * 2));
        }
    }
    World in16(kW, kH, true, 16), out16(kW, kH, true, 16);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < 4; ++c)
                in16.setChannel(x, y, c, (in8.channel(x, y, c) * uint32_t(PF_MAX_CHAN16) + 127) / 255);
        }
    }
    ASSERT_EQ(host.render(in8, out8).err, PF_Err_NONE);
    const CommandResult r = host.render(in16, out16);
    ASSERT_EQ(r.err, PF_Err_NONE) << r.message;

    int far = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < 4; ++c) {
                const uint32_t deep = out16.channel(x, y, c);
                ASSERT_LE(deep, uint32_t(PF_MAX_CHAN16));
                const int back = int((deep * 255 + PF_MAX_CHAN16 / 2) / PF_MAX_CHAN16);
                if (std::abs(back - int(out8.channel(x, y, c))) > 1)
                    ++far;
            }
        }
    }
    EXPECT_EQ(far, 0);
    EXPECT_NE(out8.pixels(), in8.pixels()); // it did draw
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

// The options command opens the About box of the child inside the bundle, and its button leads
// to the product page shipped in that same bundle.
TEST(AeEndToEnd, AboutBoxFindsTheProductPageInTheBundle)
{
    useScratch();
    setenv("PELQA_RPC_LOG", "1", 1);
    setenv("PELQA_ABOUT_AUTOCLOSE_MS", "200", 1);
    {
        AeHost host(PELQA_AE_BUNDLE);
        ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
        EXPECT_EQ(host.dialog().err, PF_Err_NONE);
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
    unsetenv("PELQA_ABOUT_AUTOCLOSE_MS");
    unsetenv("PELQA_RPC_LOG");

    const std::string said = "[VMain] About box, product page";
    std::string line;
    for (const auto& entry : fs::directory_iterator(scratch() / "PELQA/Logs")) {
        if (entry.path().filename().string().rfind("PelqaRPC_", 0) != 0)
            continue;
        std::ifstream log(entry.path());
        for (std::string l; std::getline(log, l);) {
            if (const size_t at = l.find(said); at != std::string::npos)
                line = l.substr(at);
        }
    }
    const std::string shipped = fs::canonical(PELQA_AE_BUNDLE).string() + "/Contents/Resources/product-page/";
    ASSERT_EQ(line.rfind(said + ": ", 0), 0u) << line;
    const std::string page = line.substr(said.size() + 2);
    EXPECT_EQ(fs::weakly_canonical(page).string().rfind(shipped, 0), 0u) << page;
    EXPECT_TRUE(fs::exists(page)) << page;
}
