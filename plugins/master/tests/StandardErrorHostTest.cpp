// The three programs that load the master library, run as a user would with a standard error
// nothing can be written to: a pipe whose reader has gone (a pipeline that ended before them)
// and a file already at the file size limit (`ulimit -f`), opened to append. Whatever the plug-in,
// the child program and the tool print there is lost; the picture is still drawn where the channel can be
// made, and where it cannot the tool ends with its status for a failed plug-in. Never a signal.

#include "plugins/testsupport/ShellRun.h"
#include "plugins/testsupport/TempDir.h"
#include "plugins/testsupport/ToolCommands.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using namespace Pelqa::PluginTest;

namespace {

constexpr size_t kLimitBytes = 1 << 20;

bool isPng(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    return in && head == "\x89PNG\r\n\x1a\n";
}

} // namespace

TEST(HostWithAStandardErrorNothingCanBeWrittenTo, DrawsOrFailsWithItsStatusNeverBySignal)
{
    enum class StandardError { PipeWithoutReader, FileAtTheSizeLimit };
    const struct Case {
        const char* name;
        StandardError stderrIs;
        int status;
        bool drawn;
    } cases[] = {
        {"a pipe whose reader has gone", StandardError::PipeWithoutReader, 0, true},
        // The channel's files do not fit either: the plug-in fails, and says so where it cannot.
        {"a file at the size limit", StandardError::FileAtTheSizeLimit, 2, false},
    };
    for (const Tool tool : {Tool::OfxRender, Tool::AeRender, Tool::ChildRender}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(toolName(tool)) + ", standard error " + c.name);
            const TempDir dir;
            const fs::path channel = dir.path() / "channel";
            fs::create_directory(channel);
            const fs::path out = dir.path() / "out.png";
            const fs::path err = dir.path() / "stderr.txt";
            const std::string toolLine =
                toolCommandLine(tool, std::string(PELQA_TESTDATA_DIR) + "/coffee.png", out.string());
            // The reader is closed before the tool starts, so that nothing it writes can be read.
            int pipeEnd = -1;
            std::string run;
            if (c.stderrIs == StandardError::PipeWithoutReader) {
                int ends[2];
                ASSERT_EQ(::pipe(ends), 0);
                ::close(ends[0]);
                pipeEnd = ends[1];
                run = "exec " + toolLine + " 2>&" + std::to_string(pipeEnd);
            } else {
                // Full at 1 MiB rather than a limit of 0: a program built with ThreadSanitizer
                // writes a file of 512 KiB of its own before main, and a limit of 0 would end it
                // there; the channel's files do not fit either way.
                std::ofstream(err, std::ios::binary) << std::string(kLimitBytes, 'x');
                run = "ulimit -f " + std::to_string(kLimitBytes / 1024) + "; exec " + toolLine + " 2>>" +
                    err.string();
            }
            const ShellRun r = runShell("PELQA_RPC_DIR=" + channel.string() + " XDG_DATA_HOME=" +
                                        (dir.path() / "data").string() + " bash -c '" + run + "'");
            if (pipeEnd >= 0)
                ::close(pipeEnd);
            std::printf("%-12s standard error %-30s status %d\n", toolName(tool), c.name, r.code);
            EXPECT_EQ(r.code, c.status) << "(-1 or 128 + n: ended by signal n)";
            EXPECT_EQ(fs::exists(out), c.drawn);
            if (c.drawn) {
                EXPECT_TRUE(isPng(out));
            }
            if (c.stderrIs == StandardError::FileAtTheSizeLimit) {
                EXPECT_EQ(fs::file_size(err), kLimitBytes);
            }
            EXPECT_TRUE(fs::is_empty(channel)) << "a channel folder was left";
        }
    }
}
