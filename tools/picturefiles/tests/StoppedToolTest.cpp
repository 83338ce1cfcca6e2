// A tool stopped while it writes a picture leaves nothing half written: ofx-render past its
// --timeout with frames being written, and each of the three tools stopped by a signal whose
// default ends it (SIGTERM, SIGINT, SIGHUP, and the others: SIGQUIT, SIGUSR1, a real-time one, a
// fault's) in the middle of writing, ending by that signal all the same; a folder a tool made for
// its output and ended before it wrote into is removed. And the removal itself: raced by writers
// that are still making files, the writers it refuses keeping quiet, its bounded wait, the
// folders it takes and those it leaves. One table per shape, a row per tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/PartFile.h"
#include "tools/picturefiles/PictureFiles.h"
#include "tools/picturefiles/UnfinishedFiles.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// its output into log. Without core dumps: SIGQUIT and the faults' signals make one by default.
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
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    const rlimit noCore{0, core.rlim_max};
    ::setrlimit(RLIMIT_CORE, &noCore);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    ::setrlimit(RLIMIT_CORE, &core);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Stopped {
    bool sent = false;
    int status = 0;
};

// Runs command and sends it signal once ready() holds (within two minutes); how it ended.
template <typename Ready>
Stopped stopWhen(const std::vector<std::string>& command, const std::string& log, int signal, Ready ready)
{
    Stopped s;
    const pid_t pid = start(command, log, signal);
    if (pid <= 0)
        return s;
    bool ended = false;
    for (const auto deadline = Clock::now() + std::chrono::seconds(120); !ended && Clock::now() < deadline;) {
        if (ready()) {
            s.sent = ::kill(pid, signal) == 0;
            break;
        }
        ended = ::waitpid(pid, &s.status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended && !s.sent)
        ::kill(pid, SIGKILL);
    if (!ended)
        ::waitpid(pid, &s.status, 0);
    return s;
}

bool endedBy(const Stopped& s, int signal)
{
    return WIFSIGNALED(s.status) && WTERMSIG(s.status) == signal;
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
    const Stopped s = stopWhen(command, log, c.signal, [&] { return writing(folder); });
    ASSERT_TRUE(s.sent) << "no picture was being written before the tool ended:\n" << fileBytes(log);
    EXPECT_TRUE(endedBy(s, c.signal)) << "status " << s.status << "\n" << fileBytes(log);
    EXPECT_EQ(partsIn(folder), std::vector<std::string>{});
}

std::vector<SignalCase> signalCases()
{
    return perTool<SignalCase>({{"sigterm", SIGTERM}, {"sigint", SIGINT}, {"sighup", SIGHUP}});
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppedBySignal, testing::ValuesIn(signalCases()), rowName<SignalCase>);

// The other signals whose default ends a tool: the tools share the handling, so most rows are
// ofx-render's; SIGPIPE's are ae-render's and child-render's, the tools that keep its default
// (ofx-render ignores it). One real-time signal and one fault's signal stand for the others.
INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, StoppedBySignal,
                         testing::Values(SignalCase{"ofx_sigquit", SIGQUIT, Tool::OfxRender},
                                         SignalCase{"ofx_sigusr1", SIGUSR1, Tool::OfxRender},
                                         SignalCase{"ofx_sigalrm", SIGALRM, Tool::OfxRender},
                                         SignalCase{"ofx_sigrtmin", SIGRTMIN, Tool::OfxRender},
                                         SignalCase{"ofx_sigabrt", SIGABRT, Tool::OfxRender},
                                         SignalCase{"ae_sigpipe", SIGPIPE, Tool::AeRender},
                                         SignalCase{"ae_sigusr2", SIGUSR2, Tool::AeRender},
                                         SignalCase{"child_sigpipe", SIGPIPE, Tool::ChildRender},
                                         SignalCase{"child_sigquit", SIGQUIT, Tool::ChildRender}),
                         rowName<SignalCase>);

// --- Ended before the first picture ------------------------------------------------------------

struct EarlyEndCase {
    std::string name;
    // 0: ofx-render past --timeout 1.
    int signal;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const EarlyEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class EndedBeforeTheFirstPicture : public testing::TestWithParam<EarlyEndCase> {};

// The output's two missing folders are made before drawing; a drawing of the full effect on a
// large picture takes longer than the second the tool is given.
TEST_P(EndedBeforeTheFirstPicture, RemovesTheFoldersItMadeAndNoOther)
{
    const EarlyEndCase& c = GetParam();
    Scratch scratch;
    const fs::path made = scratch / "made", folder = made / "deeper";
    const std::string in = writeNoise(scratch, "in.png", 3000, 2200), log = scratch / "log.txt";
    std::vector<std::string> command = toolCommand(
        c.tool, in, (folder / (c.tool == Tool::OfxRender ? "f_####.png" : "drawing.png")).string());
    if (c.tool == Tool::OfxRender)
        command.insert(command.end(), {"--frames", "1-1"});
    if (c.signal == 0) {
        command.insert(command.end(), {"--timeout", "1"});
        const ToolRun r = run(line(command).substr(1));
        EXPECT_EQ(r.code, 4) << r.out;
        EXPECT_NE(r.out.find("giving up"), std::string::npos) << r.out;
    } else {
        // Once the folder is made and the file that checks it is gone: drawing.
        const Stopped s = stopWhen(command, log, c.signal,
                                   [&] { return fs::is_directory(folder) && partsIn(folder).empty(); });
        ASSERT_TRUE(s.sent) << fileBytes(log);
        EXPECT_TRUE(endedBy(s, c.signal)) << "status " << s.status << "\n" << fileBytes(log);
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(scratch / "in.png"));
}

INSTANTIATE_TEST_SUITE_P(Rows, EndedBeforeTheFirstPicture,
                         testing::Values(EarlyEndCase{"ofx_timeout", 0, Tool::OfxRender},
                                         EarlyEndCase{"ofx_sigint", SIGINT, Tool::OfxRender},
                                         EarlyEndCase{"ae_sigint", SIGINT, Tool::AeRender},
                                         EarlyEndCase{"child_sigint", SIGINT, Tool::ChildRender}),
                         rowName<EarlyEndCase>);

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

// A writer that meets the removal as the tool ends (its creation refused, or its file taken before
// it renamed it) says nothing of it: the process is ending, and it would end the writer's report
// with "Operation canceled" or "No such file or directory". Its call does not return before the
// end, which here comes a moment after the removal.
struct QuietCase {
    std::string name;
    // Made before the removal, renamed after it; or made after it.
    bool madeBefore;
};

void PrintTo(const QuietCase& c, std::ostream* out)
{
    *out << c.name;
}

class RemovalMet : public testing::TestWithParam<QuietCase> {};

TEST_P(RemovalMet, TheWriterWaitsForTheEndInsteadOfFailing)
{
    Scratch scratch;
    const std::string folder = scratch.path().string();
    const bool madeBefore = GetParam().madeBefore;
    EXPECT_EXIT(
        {
            Pelqa::PictureFiles::PartFile part;
            if (madeBefore && part.make(folder, 0600) != 0)
                std::_Exit(3);
            std::atomic<bool> removed{false};
            std::thread writer([&] {
                while (!removed)
                    std::this_thread::yield();
                const int error = madeBefore ? part.replace("drawing.png") : part.make(folder, 0600);
                std::fprintf(stderr, "the writer's call returned: %s\n", std::strerror(error));
                std::_Exit(5);
            });
            Pelqa::PictureFiles::removeUnfinishedFiles();
            removed = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, RemovalMet,
                         testing::Values(QuietCase{"creation_refused", false},
                                         QuietCase{"file_taken_before_its_rename", true}),
                         rowName<QuietCase>);

// Has openat on the calling thread wait, in the kernel, for an answer from the returned
// descriptor that never comes: a creation stuck in its file system. -1 where the kernel has no
// such filters for us.
int stallOpenatOnThisThread()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

// Removal gives up on a creation stuck in the file system after its two seconds, measured as
// time: the sleeps it waits in overshoot, and counted they added up to about five.
TEST(UnfinishedFiles, TheWaitForAStuckCreationEndsAfterTwoSeconds)
{
    Scratch scratch;
    const std::string folder = scratch.path().string();
    EXPECT_EXIT(
        {
            std::atomic<int> listener{-2};
            std::thread stuck([&] {
                const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                listener = stallOpenatOnThisThread();
                int slot = -1;
                Pelqa::PictureFiles::createUnfinished(dir, ".pelqa-stuck.part", 0600, slot);
            });
            while (listener == -2)
                std::this_thread::yield();
            if (listener < 0) {
                std::fprintf(stderr, "no seccomp notification here; not measured\n");
                std::_Exit(0);
            }
            // Returns once the creation is in openat.
            seccomp_notif request{};
            if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
                std::_Exit(3);
            const auto from = Clock::now();
            Pelqa::PictureFiles::removeUnfinishedFiles();
            const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
            std::fprintf(stderr, "removal took %.2f s\n", seconds);
            std::_Exit(seconds >= 1.95 && seconds < 2.5 ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

// Folders made as an output's: removal takes those that are empty, deepest first, and leaves
// one with anything in it and one that is no longer the folder it made.
struct FolderCase {
    std::string name;
    // Under the scratch folder, made one after another as the folders of outputs.
    std::vector<std::string> made;
    // Done before the tool ends, by someone else: "file <path>" or "replace <path>".
    std::vector<std::string> meanwhile;
    // Left after the removal (the scratch folder's own are never touched).
    std::vector<std::string> left;
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class MadeFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(MadeFolders, RemovalTakesThoseMadeAndLeftEmpty)
{
    const FolderCase& c = GetParam();
    Scratch scratch;
    fs::create_directory(scratch / "there");
    EXPECT_EXIT(
        {
            for (const std::string& m : c.made)
                Pelqa::PictureFiles::prepareOutput(scratch / (m + "/drawing.png"), QSize(4, 4));
            for (const std::string& m : c.meanwhile) {
                const std::string path = scratch / m.substr(m.find(' ') + 1);
                if (m.rfind("file ", 0) == 0)
                    writeFile(path, "bytes");
                else if (::rmdir(path.c_str()) != 0 || ::mkdir(path.c_str(), 0700) != 0)
                    std::_Exit(4);
            }
            Pelqa::PictureFiles::removeUnfinishedFiles();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::vector<std::string> left;
    for (auto it = fs::recursive_directory_iterator(scratch.path()); it != fs::recursive_directory_iterator();
         ++it)
        left.push_back(fs::relative(it->path(), scratch.path()).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MadeFolders,
    testing::Values(
        FolderCase{"nested_and_empty", {"there/a/b/c"}, {}, {"there"}},
        FolderCase{
            "something_in_the_middle_one", {"a/b/c"}, {"file a/b/note"}, {"a", "a/b", "a/b/note", "there"}},
        FolderCase{"two_outputs_one_replaced", {"a/b", "there/c"}, {"replace a/b"}, {"a", "a/b", "there"}}),
    rowName<FolderCase>);

} // namespace
