// A still clip through ofx-render, the real plug-in and the real Artistic child program, as a user
// renders one: every frame of one unchanging picture comes back the same, with the child's
// default number of workers and several frames drawn at once. A drawing that depended on the
// workers' timing would twinkle.

#include "plugins/openfx/tests/PluginFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(StillClip, EveryFrameOfAStillPictureIsTheSame)
{
    using Pelqa::OFX::Test::TempDir;
    TempDir dir;
    const std::string frames = (dir.path() / "frame##.png").string();
    // The child's workers as the machine gives them; four frames in flight at a time.
    const std::string command = "env -u PELQA_WORKERS PELQA_RPC_DIR=" + dir.path().string() +
                                " XDG_DATA_HOME=" + dir.path().string() + " " + PELQA_OFX_RENDER + " --bundle " +
                                Pelqa::OFX::Test::builtBundlePath() + " --input " + PELQA_TESTDATA_DIR +
                                "/coffee.png --output " + frames + " --frames 1-8 --threads 4 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::vector<char> first = fileBytes((dir.path() / "frame01.png").string());
    ASSERT_FALSE(first.empty());
    for (int frame = 2; frame <= 8; ++frame) {
        const std::string path = (dir.path() / ("frame0" + std::to_string(frame) + ".png")).string();
        EXPECT_TRUE(fileBytes(path) == first) << "frame " << frame << " differs from frame 1";
    }
}
