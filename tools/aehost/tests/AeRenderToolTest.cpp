// ae-render from the command line, as a user runs it: through the built bundle and its Esquisse
// child program, 8-bit and 16-bit, downsampled, with parameter changes; and its exit statuses.

#include <QImage>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch()
    {
        std::string tmpl = (fs::temp_directory_path() / "pelqa-ae-render-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

int run(const Scratch& s, const std::string& args, const std::string& extraEnv = "")
{
    // Channel files and logs stay in the scratch directory; the child needs no display.
    const std::string env = "PELQA_RPC_DIR=" + s.dir.string() + " XDG_DATA_HOME=" + s.dir.string() +
                            " QT_QPA_PLATFORM=offscreen " + extraEnv + " ";
    const std::string cmd = env + AE_RENDER + std::string(" --bundle ") + PELQA_AE_BUNDLE + " " + args +
                            " > " + (s.dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(AeRenderTool, DrawsPicturesAtBothDepths)
{
    Scratch s;
    const std::string input = std::string(PELQA_TESTDATA_DIR) + "/coffee.png";
    const QImage source(QString::fromStdString(input));
    ASSERT_FALSE(source.isNull());
    const struct {
        const char* args;
        int divisor;
    } cases[] = {
        {"--strict", 1},
        {"--strict --depth 16 --downsample 2", 2},
        {"--strict --downsample 4 --preset 'PELQA Ink brush [B&W]' --set Width=30 --set 5=false", 4},
    };
    for (const auto& c : cases) {
        const fs::path out = s.dir / "drawn.png";
        fs::remove(out);
        ASSERT_EQ(run(s, "--input " + input + " --output " + out.string() + " " + c.args), 0) << c.args;
        const QImage drawn(QString::fromStdString(out.string()));
        ASSERT_FALSE(drawn.isNull()) << c.args;
        EXPECT_EQ(drawn.width(), source.width() / c.divisor) << c.args;
        EXPECT_EQ(drawn.height(), source.height() / c.divisor) << c.args;
    }
}

// The same picture through the strict host at both depths, half size, with the real Esquisse
// child: the 16-bit frame comes back as the 8-bit one, within one 8-bit level per channel. Both
// frames are drawn with one worker, so that the strokes repeat from one frame to the next.
TEST(AeRenderTool, DeepPictureMatchesItsEightBitTwin)
{
    Scratch s;
    const std::string input = std::string(PELQA_TESTDATA_DIR) + "/coffee.png";
    const fs::path out8 = s.dir / "drawn8.png", out16 = s.dir / "drawn16.png";
    ASSERT_EQ(run(s, "--strict --downsample 2 --input " + input + " --output " + out8.string() + " --also-deep " +
                         out16.string(),
                  "PELQA_WORKERS=1"),
              0);
    const QImage eight = QImage(QString::fromStdString(out8.string())).convertToFormat(QImage::Format_ARGB32);
    const QImage deep = QImage(QString::fromStdString(out16.string())).convertToFormat(QImage::Format_RGBA64);
    ASSERT_EQ(eight.size(), deep.size());
    ASSERT_FALSE(eight.isNull());
    int far = 0;
    for (int y = 0; y < eight.height(); ++y) {
        const auto* e = reinterpret_cast<const QRgb*>(eight.constScanLine(y));
        const auto* d = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        for (int x = 0; x < eight.width(); ++x) {
            const int pairs[4][2] = {{qRed(e[x]), d[x].red8()}, {qGreen(e[x]), d[x].green8()},
                                     {qBlue(e[x]), d[x].blue8()}, {qAlpha(e[x]), d[x].alpha8()}};
            for (const auto& p : pairs)
                far += std::abs(p[0] - p[1]) > 1;
        }
    }
    EXPECT_EQ(far, 0);
}

TEST(AeRenderTool, ExitStatuses)
{
    Scratch s;
    EXPECT_EQ(run(s, "--list --strict"), 0);
    EXPECT_EQ(run(s, "--input /nonexistent.png --output x.png"), 1);
    EXPECT_EQ(run(s, "--list --set"), 1);
    EXPECT_EQ(run(s, "--list --depth 12"), 1);
    EXPECT_EQ(run(s, "--list --depth 16 --also-deep x.png"), 1);
    const std::string input = std::string(PELQA_TESTDATA_DIR) + "/coffee.png";
    EXPECT_EQ(run(s, "--input " + input + " --output x.png --set NoSuchParameter=1"), 1);
    EXPECT_EQ(run(s, "--input " + input + " --output x.png --set Width=900"), 1);
    EXPECT_EQ(run(s, "--input " + input + " --output x.png --set 'Preset=No such look'"), 1);
}
