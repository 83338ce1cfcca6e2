/*
 * Exercises the channel's trace log from outside: how the tracing switch reads its value, what
 * logged lines and error entries look like, how the log treats links, FIFOs and unwritable paths,
 * and whether lines written at once by threads and a second process stay whole. The TraceLog
 * fixture points the log at a fresh file with side letter S before each test. Afterwards it clears
 * the alert hook and restores the test product info, so the next test starts from the same
 * settings.
 */
#include "channel/RpcLog.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Pelqa::VRPC;
using namespace Pelqa::VRPC::Testing;
using namespace std::chrono_literals;

namespace {

// Written to standard error in place of each line while no log path is set; the no-path test
// checks it is 38 characters.
const char kNotice[] = "!!! Log file for thunk is not set !!!\n";

class TraceLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Member initialisers have run by now, so path already names the file inside dir.
        setThunkLogPath(path);
        setLogSide('S');
    }
    void TearDown() override
    {
        setUserAlertHook(nullptr);
        setProductInfo(PELQA_TEST_PRODUCT, PELQA_TEST_VERSION);
    }
    TempDir dir;
    // Declared after dir because members are built in declaration order and this needs dir to
    // exist.
    std::string path = dir.file("PelqaRPC_1.log");
};

// In the table, an unset variable and the spellings 0, off, no and n in any letter case give off;
// an empty value and every other listed value give on.
TEST(TraceSwitch, OnlyTheNegativeSpellingsTurnTracingOff)
{
    const struct {
        const char* value;
        bool on;
    } cases[] = {
        {nullptr, false}, {"0", false}, {"off", false}, {"Off", false}, {"oF", false},
        {"no", false},    {"N", false}, {"n", false},   {"", true},     {"1", true},
        {"yes", true},    {"on", true}, {"ON", true},   {"O", true},    {"true", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(traceSwitchFromValue(c.value), c.on) << (c.value ? c.value : "(unset)");
}

TEST(TraceSwitch, IsReadFromTheEnvironmentOfEachProcess)
{
    TempDir dir;
    const struct {
        const char* env;
        const char* expected;
    } cases[] = {
        {"PELQA_RPC_LOG", "[S]: log line\n"},
        {"PELQA_RPC_LOG=off", "[S]: log line\n"},
        {"PELQA_RPC_LOG=yes", "[S]: trace line\n[S]: log line\n"},
        {"PELQA_RPC_LOG=", "[S]: trace line\n[S]: log line\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const std::string log = dir.file("t" + std::to_string(++n) + ".log");
        // Each run gets its own log file; the expected texts show that a bare name without '='
        // traces nothing while an empty value traces.
        PeerProcess peer({"trace", log}, {c.env});
        EXPECT_EQ(peer.waitExit(10s), 0);
        EXPECT_EQ(readFile(log), c.expected);
    }
}

TEST_F(TraceLog, LinesCarryTheSideLetterAndAreCutAt4095Characters)
{
    rpcLog("Pump ctor: \"%s\" not exists\n", "/tmp/x_m2s");
    setLogSide('M');
    rpcLog("%s", std::string(5000, 'x').c_str());
    const std::string text = readFile(path);
    const std::string first = "[S]: Pump ctor: \"/tmp/x_m2s\" not exists\n";
    ASSERT_EQ(text.substr(0, first.size()), first);
    const std::string second = text.substr(first.size());
    // Of the 5000-character line, 4095 characters remain counting its five-character "[M]: "
    // prefix, so 4090 x's are left and no newline follows.
    EXPECT_EQ(second.size(), 4095u);
    EXPECT_EQ(second.substr(0, 6), "[M]: x");
}

TEST_F(TraceLog, ErrorEntryHasTheProductHeaderAndRaisesTheAlertWithoutBlocking)
{
    setProductInfo("GrafelVideoArtistic", "1.600");
    std::vector<std::string> alerts;
    setUserAlertHook([&](const std::string& t) { alerts.push_back(t); });
    ::testing::internal::CaptureStderr();
    rpcError("send_message_sync() timeout (%d seconds), msg %d", 30, 1);
    const std::string err = ::testing::internal::GetCapturedStderr();

    const std::string entry = "[M] Product: \tGrafelVideoArtistic\nVersion: \t\t1.600\n\n"
                              "send_message_sync() timeout (30 seconds), msg 1";
    // One entry reaches three places: the log with a newline added, the alert hook without it, and
    // standard error after a "VRPC Error: " prefix.
    EXPECT_EQ(readFile(path), entry + "\n");
    EXPECT_EQ(alerts, std::vector<std::string>{entry});
    EXPECT_EQ(err, "VRPC Error: " + entry + "\n");
}

TEST_F(TraceLog, ALinkOrAFifoAtTheLogPathIsNeverWrittenThrough)
{
    const std::string target = dir.file("victim.txt");
    {
        std::FILE* f = std::fopen(target.c_str(), "w");
        std::fputs("keep\n", f);
        std::fclose(f);
    }
    // The log path becomes a symbolic link to target; target keeping its text shows the write did
    // not follow the link.
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    rpcLog("through the link\n");
    EXPECT_EQ(readFile(target), "keep\n");

    const std::string fifo = dir.file("fifo.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    setThunkLogPath(fifo);
    // Nobody reads the FIFO: an open that waited for a reader would never come back.
    rpcLog("into the fifo\n");
    // Reaching this line is the check: a blocking open on the FIFO would hang the test.
    SUCCEED();
}

// A log that cannot be written loses its lines, and standard error names it once, with the reason.
TEST_F(TraceLog, UnwritableLogIsNamedOnceOnStandardError)
{
    struct Case {
        const char* name;
        std::function<std::string()> make; // makes the unwritable log and returns its path
        const char* reason;
    } const cases[] = {
        {"a folder that is a file",
         [&] {
             std::FILE* f = std::fopen(dir.file("Logs").c_str(), "w");
             std::fclose(f);
             // A log under a regular file cannot be opened; the reason strings below are the
             // system's texts for ENOTDIR, EISDIR and ENXIO.
             return dir.file("Logs") + "/PelqaRPC_-1.log";
         },
         "Not a directory"},
        {"a folder at the log's name",
         [&] {
             ::mkdir(dir.file("folder.log").c_str(), 0700);
             return dir.file("folder.log");
         },
         "Is a directory"},
        {"a FIFO nobody reads",
         [&] {
             ::mkfifo(dir.file("fifo.log").c_str(), 0600);
             return dir.file("fifo.log");
         },
         "No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = c.make();
        setThunkLogPath(log);
        ::testing::internal::CaptureStderr();
        rpcLog("one\n");
        rpcLog("two\n");
        rpcError("three");
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string notice =
            "!!! [S] Cannot write the log file " + log + ": " + c.reason + "; its lines are lost !!!\n";
        // Two lines and an error are written, yet the notice must open the output and no second
        // "Cannot write" may follow it.
        EXPECT_EQ(err.find(notice), 0u) << err;
        EXPECT_EQ(err.find("Cannot write", notice.size()), std::string::npos) << err;
    }
}

TEST_F(TraceLog, WithoutPathEveryLineBecomesTheNoticeOnStandardError)
{
    setThunkLogPath("");
    ::testing::internal::CaptureStderr();
    rpcLog("one\n");
    rpcLog("two\n");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each line is replaced by the notice; the line's own text is not printed.
    EXPECT_EQ(err, std::string(kNotice) + kNotice);
    EXPECT_EQ(std::strlen(kNotice), 38u);
}

TEST_F(TraceLog, LinesFromTwoProcessesAndManyThreadsArriveWhole)
{
    constexpr int kLines = 400;
    // The count of 8 × kLines expects the peer to add as many lines as these four threads, tagged
    // "peer".
    PeerProcess peer({"log-lines", path, std::to_string(kLines)});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Fills of 250, 400, 550 and 700 copies of p, q, r or s; the regex back-reference
            // needs a single repeated letter, so a line spliced from two writers does not match.
            const std::string fill(250 + 150 * t, char('p' + t));
            for (int i = 0; i < kLines; ++i)
                rpcLog("test %d line %d %s end\n", t, i, fill.c_str());
        });
    }
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(peer.waitExit(20s), 0);

    const std::regex whole(R"(\[S\]: (peer|test) (\d) line \d+ ([a-z])\3* end)");
    std::istringstream in(readFile(path));
    std::string line;
    int count = 0, broken = 0;
    while (std::getline(in, line)) {
        ++count;
        if (!std::regex_match(line, whole))
            ++broken;
    }
    EXPECT_EQ(count, 8 * kLines);
    EXPECT_EQ(broken, 0);
}

} // namespace
