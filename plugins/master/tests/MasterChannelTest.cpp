#include "channel/tests/ScopedEnv.h"
#include "plugins/master/ChildTask.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/testsupport/ForkedCopy.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace Pelqa::VRPC;

namespace {

const std::string g_childPath = PELQA_TEST_CHILD;

using Pelqa::PluginTest::TempDir;

// Waits for the test child's record of its launch.
std::string childRecord(const fs::path& dir, pid_t pid)
{
    const fs::path file = dir / ("child-" + std::to_string(pid) + ".txt");
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool reaped(pid_t pid)
{
    // Reaped children are gone for kill() and unknown to waitpid().
    return kill(pid, 0) != 0 && errno == ESRCH && waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

class SharedName : public testing::TestWithParam<int> {};

TEST_P(SharedName, IsInAPrivateFolderOfTheFirstDirectoryVariableSet)
{
    TempDir dir;
    TempDir elsewhere;
    const fs::path cwd = fs::current_path();
    const std::shared_ptr<void> back(nullptr, [&](void*) { fs::current_path(cwd); });
    const std::string d = dir.path().string();
    std::vector<std::unique_ptr<Pelqa::Testing::ScopedEnv>> env;
    auto set = [&](const char* name, const char* value) {
        env.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>(name, value));
    };
    for (const char* name : {"PELQA_RPC_DIR", "TMPDIR", "TMP", "TEMP"})
        set(name, nullptr);
    switch (GetParam()) {
    case 0: set("PELQA_RPC_DIR", d.c_str()); break;
    case 1: set("PELQA_RPC_DIR", (d + "/").c_str()); break;
    case 2: set("TMP", d.c_str()); set("TEMP", "/nonexistent"); break;
    case 3: set("TEMP", d.c_str()); break;
    case 4:
        // An empty value is no directory: not the current one, where the host happens to run.
        set("PELQA_RPC_DIR", "");
        set("TMPDIR", d.c_str());
        ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
        break;
    case 5: set("TMPDIR", d.c_str()); set("TMP", "/nonexistent"); break;
    case 6:
        set("PELQA_RPC_DIR", "");
        set("TMPDIR", "");
        set("TMP", "");
        set("TEMP", d.c_str());
        ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
        break;
    }
    const std::string name = sharedName();
    // <dir>/pelqa-<pid>-XXXXXX/pelqa: absolute, in a folder of this process's own.
    const fs::path folder = fs::path(name).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::canonical(dir.path()));
    const std::string folderName = folder.filename().string();
    const std::string prefix = "pelqa-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(folderName.substr(0, prefix.size()), prefix);
    EXPECT_EQ(folderName.size(), prefix.size() + 6);
    EXPECT_EQ(fs::path(name).filename(), "pelqa");
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_FALSE(fs::exists(name)); // no base-name file
    EXPECT_EQ(sharedName(), name); // kept until released

    releaseChannelFolder();
    EXPECT_FALSE(fs::exists(folder));
    const std::string next = sharedName();
    EXPECT_NE(fs::path(next).parent_path(), folder);
    releaseChannelFolder();
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}
INSTANTIATE_TEST_SUITE_P(Variants, SharedName, testing::Range(0, 7));

// The folder holds at most 50 numbered logs once a run has chosen its pair: the oldest runs go
// first and whole, so that no trace log stays without the child's log of the same run.
TEST(LogFiles, OldestRunsGoWholeUntilFiftyWithTheNewPair)
{
    const auto pair = [](int n) {
        return std::vector<std::string>{"Pelqa_" + std::to_string(n) + ".log", "PelqaRPC_" + std::to_string(n) + ".log"};
    };
    const auto runs = [&](int first, int last) {
        std::vector<std::string> names;
        for (int n = first; n <= last; ++n)
            for (const std::string& name : pair(n))
                names.push_back(name);
        return names;
    };
    // Runs that left one log each, the kinds taking turns.
    const auto singles = [](int first, int last) {
        std::vector<std::string> names;
        for (int n = first; n <= last; ++n)
            names.push_back((n % 2 ? "Pelqa_" : "PelqaRPC_") + std::to_string(n) + ".log");
        return names;
    };
    const std::vector<std::string> others = {
        "Pelqa_900.logfile",     // eight characters after the number: not a log
        "Pelqa_99999999999.log", // beyond int: not a log number
        "Other_1000.log",
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<std::string> present;
        std::vector<std::string> kept; // of the numbered ones
        int next;
    } cases[] = {
        {"sixty pairs: the newest 24 stay", runs(1, 60), runs(37, 60), 61},
        {"a lone log counts as one file", join(runs(1, 24), {"PelqaRPC_25.log"}),
         join(runs(2, 24), {"PelqaRPC_25.log"}), 26},
        {"any four characters after the number count", join(join(singles(1, 55), {"PelqaRPC_70.txt"}), others),
         join(singles(9, 55), {"PelqaRPC_70.txt"}), 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const fs::path logs = home.path() / "PELQA/Logs";
        fs::create_directories(logs);
        for (const std::string& name : c.present)
            std::ofstream(logs / name) << "x";
        const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().string());
        // The paths are chosen once per process: each case in a process of its own, which answers
        // with the number chosen, or 0 when a second call chose again.
        const Pelqa::PluginTest::ForkedRun run = Pelqa::PluginTest::runInForkedCopy(
            [&] {
                initLogFiles();
                const std::string chosen = appLogPath();
                const std::string trace = thunkLogPath();
                std::ofstream(logs / "Pelqa_200.log") << "x";
                initLogFiles();
                if (appLogPath() != chosen || thunkLogPath() != trace)
                    return 0;
                const int n = std::atoi(chosen.c_str() + chosen.rfind('_') + 1);
                return trace == (logs / ("PelqaRPC_" + std::to_string(n) + ".log")).string() ? n : 0;
            },
            std::chrono::seconds(20));
        EXPECT_EQ(run.status, c.next);
        fs::remove(logs / "Pelqa_200.log");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(logs))
            left.push_back(entry.path().filename().string());
        std::vector<std::string> expected = c.kept;
        for (const std::string& name : c.present)
            if (std::find(others.begin(), others.end(), name) != others.end())
                expected.push_back(name);
        std::sort(left.begin(), left.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
    }
}

TEST(LogFiles, EmptyDirectoryStartsAtOne)
{
    TempDir home;
    const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().string());
    initLogFiles();
    EXPECT_EQ(appLogPath(), (home.path() / "PELQA/Logs/Pelqa_1.log").string());
}

TEST(LogFiles, WithoutAFolderOfTheUserThereAreNone)
{
    // Neither variable names a folder, and this process's user has no absolute home entry only
    // in rare set-ups: what matters is that nothing lands in a shared place like /tmp.
    // Only the folder's name is asked for: making it would write into the real home folder.
    const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", "relative/data");
    const Pelqa::Testing::ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(logDirectory().rfind("/tmp", 0), std::string::npos) << logDirectory();
}

TEST(ChildTask, EnvironmentLosesTheHostsLibraryAndPluginPaths)
{
    const char* env[] = {"PATH=/usr/bin", "LD_LIBRARY_PATH=/host/lib", "QT_PLUGIN_PATH=/host/qt",
                         "QT_QPA_PLATFORM_PLUGIN_PATH=/host/qpa", "LD_LIBRARY_PATHX=kept",
                         "HOME=/root", "LD_PRELOAD=/host/hook.so", nullptr};
    const std::vector<std::string> out = ChildTask::childEnvironment(const_cast<char**>(env));
    EXPECT_EQ(out, (std::vector<std::string>{"PATH=/usr/bin", "LD_LIBRARY_PATHX=kept", "HOME=/root"}));
}

TEST(ChildTask, StartsWithoutShellAndStopsReaped)
{
    TempDir dir;
    const Pelqa::Testing::ScopedEnv record("PELQA_TEST_RECORD", dir.path().string());
    const Pelqa::Testing::ScopedEnv hostLibraries("LD_LIBRARY_PATH", "/host/lib");
    // The host thread may block SIGTERM; the child must not inherit that.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    auto child = ChildTask::start(g_childPath, {"base name; rm -rf /", "", ""});
    const pid_t pid = child->pid();
    const std::string rec = childRecord(dir.path(), pid);
    EXPECT_NE(rec.find("\nbase name; rm -rf /\n\n\n--env--"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("LD_LIBRARY_PATH"), std::string::npos);
    EXPECT_TRUE(child->isRunning());
    child->terminate();
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(reaped(pid));
    child->terminate(); // never signals a reaped pid, never waits again
}

TEST(ChildTask, ChildThatIgnoresTermIsKilledAfterTheGrace)
{
    setenv("PELQA_TEST_CHILD_MODE", "ignore-term", 1);
    TempDir dir;
    setenv("PELQA_TEST_RECORD", dir.path().c_str(), 1);
    auto child = ChildTask::start(g_childPath, {});
    childRecord(dir.path(), child->pid()); // its handler is in place
    const auto t0 = std::chrono::steady_clock::now();
    child->terminate(0.3);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_TRUE(reaped(child->pid()));
}

TEST(ChildTask, MissingProgramFailsToStart)
{
    EXPECT_THROW(ChildTask::start("/nonexistent/program", {}), std::runtime_error);
}

TEST(MasterChild, LifecycleWithTheSpawnedPid)
{
    TempDir dir;
    setenv("PELQA_RPC_DIR", dir.path().c_str(), 1);
    setenv("PELQA_TEST_RECORD", dir.path().c_str(), 1);
    EXPECT_EQ(childPid(), 0);
    EXPECT_FALSE(childIsRunning());
    ASSERT_TRUE(initChild(g_childPath));
    const int32_t pid = childPid();
    ASSERT_GT(pid, 0);
    // Three arguments: base name and the two (empty) log paths.
    const std::string rec = childRecord(dir.path(), pid);
    EXPECT_NE(rec.find("\n" + sharedName() + "\n\n\n--env--"), std::string::npos) << rec;
    EXPECT_TRUE(initChild(g_childPath)); // running: nothing new is launched
    EXPECT_EQ(childPid(), pid);

    EXPECT_TRUE(setChildPID(uint32_t(pid)));
    EXPECT_FALSE(setChildPID(uint32_t(pid) + 1));
    EXPECT_EQ(childPid(), pid); // the spawned task is kept, so it is still stopped and reaped

    doneChild();
    EXPECT_EQ(childPid(), 0);
    EXPECT_TRUE(reaped(pid));
}

TEST(MasterChild, ExitedChildIsReportedAndNotRelaunched)
{
    TempDir dir;
    setenv("PELQA_RPC_DIR", dir.path().c_str(), 1);
    setenv("PELQA_TEST_CHILD_MODE", "exit", 1);
    initChild(g_childPath);
    const int32_t pid = childPid();
    for (int i = 0; i < 500 && childIsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(childIsRunning());
    EXPECT_TRUE(reaped(pid));
    EXPECT_FALSE(initChild(g_childPath));
    EXPECT_EQ(childPid(), pid);
}

TEST(MasterChild, WatchReportsAChildThatDied)
{
    TempDir dir;
    setenv("PELQA_RPC_DIR", dir.path().c_str(), 1);
    ASSERT_TRUE(initChild(g_childPath));
    std::atomic<int> calls{0};
    watchChild([&] { ++calls; }, std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 0);
    kill(childPid(), SIGKILL);
    for (int i = 0; i < 300 && calls == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(calls, 1);
    unwatchChild();
}

TEST(MasterChild, MissingProgramIsNamed)
{
    TempDir dir;
    setenv("PELQA_RPC_DIR", dir.path().c_str(), 1);
    const std::string missing = (dir.path() / "GrafelVideoArtisticMain").string();
    try {
        initChild(missing);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Main module '" + missing + "' not found!");
    }
    EXPECT_EQ(childPid(), 0);
}

// The banner naming the two logs goes to the host's standard error, whatever that is: a file
// gets it whole; a pipe whose reader has gone, or a file at the host's file size limit, loses it,
// and the host, which keeps the default handling of SIGPIPE and SIGXFSZ, goes on running.
TEST(LogFiles, TheBannerNeverEndsTheHost)
{
    enum class StandardError { File, PipeWithoutReader, FileAtTheSizeLimit };
    const struct Case {
        const char* name;
        StandardError stderrIs;
    } cases[] = {
        {"a file", StandardError::File},
        {"a pipe whose reader has gone", StandardError::PipeWithoutReader},
        {"a file at the size limit", StandardError::FileAtTheSizeLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().string());
        const fs::path err = home.path() / "stderr.txt";
        std::ofstream{err};
        const Pelqa::PluginTest::ForkedRun run = Pelqa::PluginTest::runInForkedCopy(
            [&] {
                for (const int s : {SIGPIPE, SIGXFSZ})
                    ::signal(s, SIG_DFL);
                int fd = -1;
                if (c.stderrIs == StandardError::PipeWithoutReader) {
                    int ends[2];
                    if (::pipe(ends) != 0 || ::close(ends[0]) != 0)
                        return 100;
                    fd = ends[1];
                } else {
                    fd = ::open(err.c_str(), O_WRONLY | O_APPEND);
                }
                if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
                    return 101;
                if (c.stderrIs == StandardError::FileAtTheSizeLimit) {
                    const rlimit none{0, 0};
                    if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
                        return 102;
                }
                initLogFiles();
                return 0;
            },
            std::chrono::seconds(20));
        EXPECT_EQ(run.status, 0) << "the banner ended the host";
        std::ifstream in(err);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string logs = (home.path() / "PELQA/Logs").string();
        EXPECT_EQ(written, c.stderrIs == StandardError::File ? "\n* * *\nThunk log: " + logs +
                                                                   "/PelqaRPC_1.log\nAppLog: " + logs +
                                                                   "/Pelqa_1.log\n* * *\n"
                                                             : "");
    }
}
