// ae-render from the command line, as a user runs it: through the built bundle and its Esquisse
// child program, 8-bit and 16-bit, downsampled, with parameter changes; and its exit statuses.

#include <QImage>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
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

int run(const Scratch& s, const std::string& args)
{
    // Channel files and logs stay in the scratch directory; the child needs no display.
    const std::string env = "PELQA_RPC_DIR=" + s.dir.string() + " XDG_DATA_HOME=" + s.dir.string() +
                            " QT_QPA_PLATFORM=offscreen ";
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
        {"--strict --downsample 4 --set 'Preset=PELQA Ink brush [B&W]' --set Width=30 --set 6=0", 4},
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

TEST(AeRenderTool, ExitStatuses)
{
    Scratch s;
    EXPECT_EQ(run(s, "--list --strict"), 0);
    EXPECT_EQ(run(s, "--input /nonexistent.png --output x.png"), 1);
    EXPECT_EQ(run(s, "--list --set"), 1);
    EXPECT_EQ(run(s, "--list --depth 12"), 1);
    const std::string input = std::string(PELQA_TESTDATA_DIR) + "/coffee.png";
    EXPECT_EQ(run(s, "--input " + input + " --output x.png --set NoSuchParameter=1"), 1);
    EXPECT_EQ(run(s, "--input " + input + " --output x.png --set Width=900"), 1);
    EXPECT_EQ(run(s, "--input " + input + " --output x.png --set 'Preset=No such look'"), 1);
}
