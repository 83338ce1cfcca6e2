// A host killed (SIGKILL: no clean-up of its own) at points of start-up and rendering, through the
// three programs that load the master library: whatever the kill leaves of the channel, the next
// start removes, and the killed host's child program ends by itself. Each case prints a line of
// the table: what the kill left, and what was left after the next start.

#include "plugins/testsupport/ToolCommands.h"

#include <QImage>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommand;
using Pelqa::PluginTest::toolName;

pid_t spawn(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Every file and folder below dir, with the bytes the files hold.
struct Contents {
    int entries = 0;
    uintmax_t bytes = 0;
};

Contents contentsOf(const fs::path& dir)
{
    Contents c;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        ++c.entries;
        if (it->is_regular_file(ec))
            c.bytes += it->file_size(ec);
    }
    return c;
}

// Processes whose command line names something in dir: the child programs of that channel.
std::vector<pid_t> processesUsing(const std::string& dir)
{
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* e = ::readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0 || pid == ::getpid())
            continue;
        std::ifstream cmdline("/proc/" + std::string(e->d_name) + "/cmdline");
        std::stringstream text;
        text << cmdline.rdbuf();
        if (text.str().find(dir) != std::string::npos)
            found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

bool hasEntryStartingWith(const fs::path& dir, const std::string& prefix)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool slotFilesMade(const fs::path& dir)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (fs::exists(e.path() / "pelqa_m2s", ec) && fs::exists(e.path() / "pelqa_s2m", ec))
            return true;
    return false;
}

struct KillPoint {
    const char* name;
    // Waited for in the channel directory; the kill comes when it returns true.
    std::function<bool(const fs::path& channelDir, Clock::time_point start, bool& seenFolder)> reached;
    bool largePicture;
};

const KillPoint kPoints[] = {
    {"at once", [](auto&, auto, bool&) { return true; }, false},
    {"after 30 ms", [](auto&, auto start, bool&) { return Clock::now() - start >= milliseconds(30); }, false},
    {"channel folder made", [](const fs::path& d, auto, bool&) { return hasEntryStartingWith(d, "pelqa-"); }, false},
    {"slot files made", [](const fs::path& d, auto, bool&) { return slotFilesMade(d); }, false},
    {"child started", [](const fs::path& d, auto, bool&) { return !processesUsing(d.string()).empty(); }, false},
    {"after 150 ms", [](auto&, auto start, bool&) { return Clock::now() - start >= milliseconds(150); }, false},
    {"connected",
     [](const fs::path& d, auto, bool& seen) {
         const bool folder = hasEntryStartingWith(d, "pelqa-");
         seen = seen || folder;
         return seen && !folder;
     },
     true},
    {"after 400 ms", [](auto&, auto start, bool&) { return Clock::now() - start >= milliseconds(400); }, false},
    {"while drawing",
     [](const fs::path& d, auto, bool& seen) {
         const bool folder = hasEntryStartingWith(d, "pelqa-");
         seen = seen || folder;
         return seen && !folder && !processesUsing(d.string()).empty();
     },
     true},
};

struct KillCase {
    Tool tool;
    int point;
};

// Waits until this process has no child left (the hosts it started are reaped already, so these
// are what a killed host left, adopted); false when some still run at the limit.
bool orphansEnded(std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended < 0 && errno == ECHILD)
            return true;
        if (ended > 0)
            continue;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

class KilledHost : public testing::TestWithParam<KillCase> {
protected:
    // What a killed host leaves running (its child, or the copy about to become it) is handed to
    // this process, not to init.
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
};

TEST_P(KilledHost, NothingOfItRemainsAfterTheNextStart)
{
    const Tool tool = GetParam().tool;
    const KillPoint& point = kPoints[GetParam().point];
    std::string pattern = (fs::temp_directory_path() / "pelqa-killed-host-XXXXXX").string();
    const fs::path scratch = ::mkdtemp(pattern.data());
    const fs::path channelDir = scratch / "channel";
    fs::create_directories(channelDir);
    ::setenv("PELQA_RPC_DIR", channelDir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);

    // The kill may need a frame that takes a while to draw; the next start only has to end
    // normally, which a small one shows as well (and in time on a loaded machine or under a
    // sanitizer).
    const auto picture = [&](const char* name, int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, (x ^ y) % 256, 255));
        const std::string path = (scratch / name).string();
        return image.save(QString::fromStdString(path)) ? path : std::string();
    };
    const std::string in = point.largePicture ? picture("large.png", 1600, 1200) : picture("small.png", 64, 48);
    const std::string small = point.largePicture ? picture("small.png", 64, 48) : in;
    ASSERT_FALSE(in.empty() || small.empty());
    const std::vector<std::string> command = toolCommand(tool, in, (scratch / "out.png").string());

    const Clock::time_point start = Clock::now();
    const pid_t host = spawn(command);
    ASSERT_GT(host, 0);
    bool seen = false;
    bool reached = false;
    int status = 0;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        if (point.reached(channelDir, start, seen)) {
            reached = true;
            break;
        }
        if (::waitpid(host, &status, WNOHANG) == host)
            break; // the host finished before the point came
        std::this_thread::sleep_for(milliseconds(1));
    }
    if (reached) {
        ::kill(host, SIGKILL);
        ::waitpid(host, &status, 0);
    }
    const Contents left = contentsOf(channelDir);

    // The killed host's child program notices that its master is gone and ends. A host killed
    // while it was starting the child leaves a copy of itself that becomes the child a moment
    // later, under the host's command line: no look at the process list can tell when it is
    // over. This process adopts whatever the host left (it is their subreaper), so it waits for
    // exactly those to end.
    EXPECT_TRUE(orphansEnded(std::chrono::seconds(20))) << "the killed host's child still runs";

    // The next start: a whole run that ends normally.
    const pid_t next = spawn(toolCommand(tool, small, (scratch / "out.png").string()));
    ASSERT_GT(next, 0);
    int nextStatus = -1;
    ASSERT_EQ(::waitpid(next, &nextStatus, 0), next);
    EXPECT_TRUE(WIFEXITED(nextStatus) && WEXITSTATUS(nextStatus) == 0) << toolName(tool) << " failed";
    const Contents after = contentsOf(channelDir);
    EXPECT_EQ(after.entries, 0) << "left after the next start";

    std::printf("kill table | %-12s | %-19s | %s | left by the kill: %d entries, %ju bytes | after the next "
                "start: %d entries, %ju bytes\n",
                toolName(tool), point.name, reached ? "killed" : "ended first", left.entries, left.bytes,
                after.entries, after.bytes);
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

std::vector<KillCase> allCases()
{
    std::vector<KillCase> cases;
    for (Tool tool : {Tool::OfxRender, Tool::AeRender, Tool::ChildRender})
        for (int p = 0; p < int(std::size(kPoints)); ++p)
            cases.push_back({tool, p});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, KilledHost, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<KillCase>& testInfo) {
                             std::string name = std::string(toolName(testInfo.param.tool)) + "_" +
                                                kPoints[testInfo.param.point].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
