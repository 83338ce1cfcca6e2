// A still clip through ofx-render, the real plug-in and the real Artistic child program, as a user
// renders one: every frame of one unchanging picture comes back the same, with the child's
// default number of workers and several frames drawn at once. A drawing that depended on the
// workers' timing would twinkle.

#include "plugins/openfx/tests/PluginFixture.h"
#include "plugins/testsupport/BrokenBundle.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

TEST(StillClip, EveryFrameOfAStillPictureIsTheSame)
{
    using Pelqa::OFX::Test::TempDir;
    using Pelqa::PluginTest::readBytes;
    TempDir dir;
    const std::string frames = (dir.path() / "frame##.png").string();
    // The child's workers as the machine gives them; four frames in flight at a time.
    const std::string command = "env -u PELQA_WORKERS PELQA_RPC_DIR=" + dir.path().string() +
                                " XDG_DATA_HOME=" + dir.path().string() + " " + PELQA_OFX_RENDER + " --bundle " +
                                Pelqa::OFX::Test::builtBundlePath() + " --input " + PELQA_TESTDATA_DIR +
                                "/coffee.png --output " + frames + " --frames 1-8 --threads 4 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    const std::vector<unsigned char> first = readBytes(dir.path() / "frame01.png");
    ASSERT_FALSE(first.empty());
    for (int frame = 2; frame <= 8; ++frame) {
        EXPECT_TRUE(readBytes(dir.path() / ("frame0" + std::to_string(frame) + ".png")) == first)
            << "frame " << frame << " differs from frame 1";
    }
}
