// ofx-render end to end on the fake plug-in: listing, presets, sequences and bad input.

#include "plugins/testsupport/ShellRun.h"
#include "tools/ofxhost/render/RenderOptions.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

using namespace Pelqa::OfxTestHost;

namespace {

using ToolRun = Pelqa::PluginTest::ShellRun;

ToolRun run(const std::string& args, const std::string& environment = {})
{
    std::string command = environment + " " + std::string(OFX_RENDER) + " --bundle " + FAKE_BUNDLE + " " + args + " 2>&1";
#ifdef PELQA_TSAN
    // The tool's exit status is what is tested: it must not depend on whether the caller passed
    // the suppressions for the uninstrumented libraries.
    command = "TSAN_OPTIONS=\"$TSAN_OPTIONS:suppressions=" TSAN_SUPPRESSIONS "\" " + command;
#endif
    return Pelqa::PluginTest::runShell(command);
}

// A fresh directory of this run's own, removed with its frames however the test ends: the same
// test may run at the same time from another build directory (a sanitizer build beside the plain
// one), and a shared name would let one run remove the other's frames.
class Scratch {
public:
    Scratch()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() /
             ("ofxhost-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-XXXXXX"))
                .string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string testPicture()
{
    const char* dir = std::getenv("PELQA_TESTDATA");
    return std::string(dir && *dir ? dir : PELQA_TESTDATA_DIR) + "/chelsea.png";
}

TEST(OfxRenderTool, ListsParametersAfterAPreset)
{
    const ToolRun r = run("--preset bright --list");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("gain  Double  \"gain\"  in look  = 1.5  [0 .. 2]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("preset  Choice  \"Preset\"  = 2 (Bright)  {1: Plain | 2: Bright}"), std::string::npos)
        << r.out;
}

TEST(OfxRenderTool, RendersASequenceOnSeveralThreadsAtEachDepth)
{
    for (const char* depth : {"8", "16", "float"}) {
        const Scratch dir;
        const ToolRun r = run("--input " + testPicture() + " --output " + (dir / "out_###.png").string() +
                          " --frames 1-4 --threads 3 --set gain=0.5 --strict --depth " + depth);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("[4/4]"), std::string::npos) << r.out;
        const QImage in(QString::fromStdString(testPicture()));
        for (int frame = 1; frame <= 4; ++frame) {
            char name[32];
            std::snprintf(name, sizeof name, "out_%03d.png", frame);
            const QImage out(QString::fromStdString((dir / name).string()));
            ASSERT_EQ(out.size(), in.size()) << name;
            // Top-left stays top-left: the halved colour of the same pixel, not of a mirrored one.
            const QColor a = in.pixelColor(10, 5), b = out.pixelColor(10, 5);
            EXPECT_NEAR(b.red(), a.red() / 2.0, 1.5) << depth << " " << name;
            EXPECT_NEAR(b.green(), a.green() / 2.0, 1.5) << depth << " " << name;
        }
    }
}

TEST(OfxRenderTool, ReadsANumberedInputSequence)
{
    const Scratch dir;
    std::filesystem::copy_file(testPicture(), dir / "in_7.png");
    QImage small(8, 4, QImage::Format_RGBA8888);
    small.fill(QColor(200, 100, 50));
    ASSERT_TRUE(small.save(QString::fromStdString((dir / "in_8.png").string())));
    const ToolRun r = run("--input " + (dir / "in_#.png").string() + " --output " + (dir / "out_#.png").string() +
                          " --frames 7-8 --components rgb --strict");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(QImage(QString::fromStdString((dir / "out_7.png").string())).size(), QSize(451, 300));
    const QImage eight(QString::fromStdString((dir / "out_8.png").string()));
    ASSERT_EQ(eight.size(), QSize(8, 4));
    EXPECT_EQ(eight.pixelColor(3, 2), QColor(200, 100, 50));
}

TEST(OfxRenderTool, RejectsBadInputWithAReason)
{
    struct Case {
        std::string args;
        const char* expected;
    };
    const Scratch dir;
    const std::string out = " --output " + (dir / "o.png").string();
    const Case cases[] = {
        {"--input " + testPicture() + out + " --set gain=abc", "gain takes a number from 0 to 2, not \"abc\""},
        {"--input " + testPicture() + out + " --set nothing=1", "no parameter \"nothing\""},
        {"--input " + testPicture() + out + " --set tint=1,x,0", "\"x\" is not a number for tint"},
        {"--input " + testPicture() + out + " --preset Sparkly", "no preset \"Sparkly\""},
        {"--input /nonexistent.png" + out, "cannot read the picture /nonexistent.png"},
        {"--input " + testPicture() + out + " --frames 1-3", "needs '#' in --output"},
        {"--input " + testPicture() + out + " --depth 12", "--depth takes 8, 16 or float"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(OfxRenderTool, GivesUpOnAHungPluginAfterTheTimeout)
{
    const Scratch dir;
    const auto t0 = std::chrono::steady_clock::now();
    const ToolRun r = run("--input " + testPicture() + " --output " + (dir / "o.png").string() + " --timeout 1",
                          "FAKE_OFX_FAULT=hang");
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_NE(r.out.find("rendering took longer than 1 s"), std::string::npos) << r.out;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
}

TEST(OfxRenderTool, FramePatterns)
{
    EXPECT_EQ(framePath("/a#b/out_####.png", 7), "/a#b/out_0007.png");
    EXPECT_EQ(framePath("f#.png", 123), "f123.png");
    EXPECT_FALSE(isPattern("/a#b/out.png"));
}

} // namespace
