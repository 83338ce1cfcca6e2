// The three programs that load the master library, run under a limit on the size of the files
// they write that the channel's files do not fit (`ulimit -f`, in KiB as bash counts): each ends
// with the tools' status for a failed plug-in and a message that names the limit, never by the
// signal the kernel sends with the refused reservation, and leaves no channel folder behind.

#include "plugins/testsupport/ShellRun.h"
#include "plugins/testsupport/TempDir.h"
#include "plugins/testsupport/ToolCommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace Pelqa::PluginTest;

TEST(HostUnderAFileSizeLimit, FailsWithAMessageThatNamesTheLimit)
{
    for (const Tool tool : {Tool::OfxRender, Tool::AeRender, Tool::ChildRender}) {
        for (const long kib : {100000L, 1000L, 10L}) {
            SCOPED_TRACE(std::string(toolName(tool)) + ", ulimit -f " + std::to_string(kib));
            const TempDir dir;
            const fs::path channel = dir.path() / "channel";
            fs::create_directory(channel);
            const std::string picture = std::string(PELQA_TESTDATA_DIR) + "/coffee.png";
            const ShellRun r = runShell("PELQA_RPC_DIR=" + channel.string() + " XDG_DATA_HOME=" +
                                        (dir.path() / "data").string() + " bash -c 'ulimit -f " + std::to_string(kib) +
                                        "; exec " + toolCommandLine(tool, picture, (dir.path() / "out.png").string()) +
                                        "' 2>&1");
            std::printf("%-12s ulimit -f %-6ld status %d\n", toolName(tool), kib, r.code);
            EXPECT_EQ(r.code, 2) << r.out;
            const std::string limit =
                "File too large, over this process's file size limit of " + std::to_string(kib * 1024) + " bytes";
            EXPECT_NE(r.out.find(limit), std::string::npos) << r.out;
            EXPECT_TRUE(fs::is_empty(channel)) << "a channel folder was left";
        }
    }
}
