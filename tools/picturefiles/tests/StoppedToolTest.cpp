// A tool stopped while it writes a picture leaves nothing half written: ofx-render past its
// --timeout with frames being written, and each of the three tools stopped by SIGTERM, SIGINT or
// SIGHUP in the middle of writing (ending by that signal all the same); and the removal itself,
// raced by writers that are still making files. One table per shape, a row per tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/PartFile.h"
#include "tools/picturefiles/UnfinishedFiles.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommand;
using Pelqa::PluginTest::toolCommandLine;
using Clock = std::chrono::steady_clock;

bool isPart(const fs::path& file)
{
    return file.extension() == ".part";
}

// The files of folder whose names end in .part, hidden or not.
std::vector<std::string> partsIn(const fs::path& folder)
{
    std::vector<std::string> parts;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (isPart(it->path()))
            parts.push_back(it->path().filename().string());
    return parts;
}

// A part file with bytes in it: a picture being written, not the empty file that checks the
// folder before drawing.
bool writing(const fs::path& folder)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (isPart(it->path()) && it->file_size(ec) > 0 && !ec)
            return true;
    return false;
}

// ofx-render's frames of noise drawn without strokes, blur or post-processing: writing one takes
// longer than drawing it, so that a sequence ended early is ended with frames being written.
const std::vector<std::string> kQuickFrames{"--set", "P_2=false", "--set", "P_10=0",
                                            "--set", "P_19=0",    "--set", "P_26=false"};

std::string line(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += " " + w;
    return text;
}

// --- Past the time-out -------------------------------------------------------------------------

struct TimeoutCase {
    std::string name;
    std::string threads;
};

void PrintTo(const TimeoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class PastTheTimeout : public testing::TestWithParam<TimeoutCase> {};

TEST_P(PastTheTimeout, LeavesNoFrameHalfWritten)
{
    const TimeoutCase& c = GetParam();
    Scratch scratch;
    const std::string in = writeNoise(scratch, "in.png", 1600, 1200);
    fs::create_directory(scratch / "out");
    const ToolRun r = run(toolCommandLine(Tool::OfxRender, in, scratch / "out/f_####.png") +
                          line(kQuickFrames) + " --frames 1-300 --timeout 2 --threads " + c.threads);
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_NE(r.out.find("ofx-render: rendering took longer than 2 s; giving up"), std::string::npos)
        << r.out;
    EXPECT_LT(r.seconds, 2 + secondsAllowed()) << r.out;
    EXPECT_EQ(partsIn(scratch / "out"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, PastTheTimeout,
                         testing::Values(TimeoutCase{"ofx_four_threads", "4"},
                                         TimeoutCase{"ofx_eight_threads", "8"}),
                         rowName<TimeoutCase>);

// --- Stopped by a signal -----------------------------------------------------------------------

struct SignalCase {
    std::string name;
    int signal;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

// The tool started with the signal's default action and none held, whatever the test's own,
// its output into log.
pid_t start(const std::vector<std::string>& command, const std::string& log, int signal)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t set;
    sigemptyset(&set);
    posix_spawnattr_setsigmask(&attributes, &set);
    sigaddset(&set, signal);
    posix_spawnattr_setsigdefault(&attributes, &set);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

class StoppedBySignal : public testing::TestWithParam<SignalCase> {};

// Sent once a picture is being written: a frame of a sequence (ofx-render), the one drawing
// (ae-render, child-render).
TEST_P(StoppedBySignal, LeavesNothingHalfWrittenAndEndsByTheSignal)
{
    const SignalCase& c = GetParam();
    Scratch scratch;
    const fs::path folder = scratch / "out";
    const bool sequence = c.tool == Tool::OfxRender;
    const std::string in = writeNoise(scratch, "in.png", 1200, 900),
                      out = (folder / (sequence ? "f_####.png" : "drawing.png")).string(),
                      log = scratch / "log.txt";
    fs::create_directory(folder);
    std::vector<std::string> command = toolCommand(c.tool, in, out);
    if (sequence) {
        command.insert(command.end(), kQuickFrames.begin(), kQuickFrames.end());
        command.insert(command.end(), {"--frames", "1-300", "--threads", "2"});
    }
    const pid_t pid = start(command, log, c.signal);
    ASSERT_GT(pid, 0);

    int status = 0;
    bool ended = false, sent = false;
    for (const auto deadline = Clock::now() + std::chrono::seconds(120); !ended && Clock::now() < deadline;) {
        if (writing(folder)) {
            sent = ::kill(pid, c.signal) == 0;
            break;
        }
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended && !sent)
        ::kill(pid, SIGKILL);
    if (!ended) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    ASSERT_TRUE(sent) << "no picture was being written before the tool ended:\n" << fileBytes(log);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status << "\n"
                                                                     << fileBytes(log);
    EXPECT_EQ(partsIn(folder), std::vector<std::string>{});
}

std::vector<SignalCase> signalCases()
{
    return perTool<SignalCase>({{"sigterm", SIGTERM}, {"sigint", SIGINT}, {"sighup", SIGHUP}});
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppedBySignal, testing::ValuesIn(signalCases()), rowName<SignalCase>);

// --- The removal itself ------------------------------------------------------------------------

// Writers making, filling and removing files as fast as they can when the tool ends (the way a
// time-out ends it: removal, then std::_Exit): no file is left, neither one being filled nor one
// whose creation was under way.
TEST(UnfinishedFiles, NoneIsLeftByWritersStillMakingThem)
{
    Scratch scratch;
    const std::string folder = scratch.path().string();
    for (int round = 0; round < 40; ++round) {
        EXPECT_EXIT(
            {
                std::atomic<int> made{0};
                std::vector<std::thread> writers;
                for (int w = 0; w < 4; ++w)
                    writers.emplace_back([&] {
                        for (;;) {
                            Pelqa::PictureFiles::PartFile part;
                            if (part.make(folder, 0600) == 0) {
                                ++made;
                                (void)!::write(part.descriptor(), "bytes", 5);
                            }
                        }
                    });
                while (made.load() < 50 + 10 * round)
                    std::this_thread::yield();
                Pelqa::PictureFiles::removeUnfinishedFiles();
                std::_Exit(4);
            },
            testing::ExitedWithCode(4), "");
        ASSERT_EQ(partsIn(folder), std::vector<std::string>{}) << "round " << round;
    }
}

// A copy of the tool made by fork() (a plug-in's helper before it runs its program) that ends
// leaves its maker's files alone.
TEST(UnfinishedFiles, ACopyMadeByForkLeavesItsMakersFiles)
{
    Scratch scratch;
    Pelqa::PictureFiles::PartFile part;
    ASSERT_EQ(part.make(scratch.path().string(), 0600), 0);
    EXPECT_EXIT(
        {
            Pelqa::PictureFiles::removeUnfinishedFiles();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(partsIn(scratch.path()).size(), 1u);
    EXPECT_EQ(part.replace("drawing.png"), 0);
    EXPECT_TRUE(fs::exists(scratch / "drawing.png"));
}

} // namespace
