// The child program driven by a test master over the real channel, without a display.

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "child/Dispatcher.h"
#include "child/tests/TestMaster.h"
#include "engines/common/DeepPixels.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace Pelqa::Child::Testing {
namespace {

namespace V = Pelqa::VRPC;
using Clock = std::chrono::steady_clock;

const std::string testChild = PELQA_TEST_CHILD;
const std::string standinChild = PELQA_STANDIN_CHILD;

// Under the sanitizers a child program's exit includes the leak check, which stops every thread
// of the process and, on a machine busy with other work, takes seconds; the bounds below tell a
// prompt end from a time-out of tens of seconds all the same.
#ifdef PELQA_SANITIZED
constexpr std::chrono::milliseconds kExitSlack{6000};
#else
constexpr std::chrono::milliseconds kExitSlack{0};
#endif

int64_t msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

Bytes paramChanged(int32_t id, int32_t width, int32_t height, const std::string& values)
{
    Bytes out = bytesOf(id, width, height);
    out.resize(12 + values.size());
    std::copy(values.begin(), values.end(), out.begin() + 12);
    return out;
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A render of a small frame must come back with every byte inverted (the test edition's work).
void expectInvertedFrame(TestMaster& master)
{
    const Bytes request = renderPayload(5, 3, "values", 1, 11);
    const V::Message reply = master.request(V::M2S_Render, request);
    ASSERT_EQ(reply.type, V::S2M_Rendered);
    ASSERT_EQ(reply.data.size(), 8u + 5 * 3 * 4);
    EXPECT_EQ(replyStatus(reply), 0);
    const size_t rows = request.size() - 60;
    for (size_t i = 0; i < 60; ++i)
        ASSERT_EQ(reply.data[8 + i], uint8_t(~request[rows + i])) << "byte " << i;
}

TEST(ChildProgram, HandshakeAnswersWithTheChildsPid)
{
    TestMaster master;
    const pid_t child = master.spawn(testChild);
    const V::Message reply = master.handshake();
    ASSERT_EQ(reply.type, V::S2M_Started);
    ASSERT_EQ(reply.data.size(), 8u);
    uint64_t pid;
    std::memcpy(&pid, reply.data.data(), 8);
    EXPECT_EQ(pid, uint64_t(child));
}

TEST(ChildProgram, RequestsReachTheEditionAndAreAnswered)
{
    TestMaster master;
    master.spawn(testChild);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    V::Message reply = master.request(V::M2S_ParamsSetup, textBytes("FXTC"));
    EXPECT_EQ(reply.type, V::S2M_ParamStr);
    EXPECT_EQ(textOf(reply), "test edition");

    // The change handler sees the id, the size class of the frame and the host kind stored above.
    reply = master.request(V::M2S_ParamChanged, paramChanged(31, 1920, 1080, "a b"));
    EXPECT_EQ(reply.type, V::S2M_ParamChanges);
    EXPECT_EQ(textOf(reply), "id 31 class 1 values a b host 1");

    // A set-up without a value keeps the stored host kind.
    EXPECT_EQ(master.request(V::M2S_ParamsSetup).type, V::S2M_ParamStr);
    reply = master.request(V::M2S_ParamChanged, paramChanged(-1, 0, 0, ""));
    EXPECT_EQ(textOf(reply), "id -1 class 2 values  host 1");

    reply = master.request(V::M2S_UpdateUI, textBytes("state"));
    EXPECT_EQ(reply.type, V::S2M_ParamChanges);
    EXPECT_EQ(textOf(reply), "ui state");

    expectInvertedFrame(master);
}

TEST(ChildProgram, SlowRendersRunSideBySide)
{
    TestMaster master;
    master.spawn(testChild);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    const auto start = Clock::now();
    // One after the other they would take at least 3 s; side by side 1.5 s and whatever a loaded
    // machine adds.
    auto render = [&] { return master.request(V::M2S_Render, renderPayload(8, 8, "sleep 1500")); };
    auto first = std::async(std::launch::async, render);
    auto second = std::async(std::launch::async, render);
    EXPECT_EQ(replyStatus(first.get()), 0);
    EXPECT_EQ(replyStatus(second.get()), 0);
    EXPECT_LT(msSince(start), 2900) << "the two renders ran one after the other";
}

TEST(ChildProgram, QuitEndsTheChildWithStatusZero)
{
    TestMaster master;
    master.spawn(testChild, {"PELQA_LOG_RULES=lib.kernel=info"});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    master.post(V::M2S_Quit);
    EXPECT_EQ(master.waitExit(5s + kExitSlack), 0);
    const std::string trace = master.traceLog();
    EXPECT_NE(trace.find("[S]: [VMain] Start"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[S]: [VMain] Finish"), std::string::npos) << trace;

    // The answer travels just ahead of the channel's shutdown, so the master may drop it;
    // when it does arrive, it is the unsolicited S2M_Exiting.
    for (const auto& message : master.unsolicited()) {
        EXPECT_EQ(message.type, V::S2M_Exiting);
        EXPECT_EQ(message.reply_to, 0u);
    }
    EXPECT_NE(trace.find("[S]: BrokerBase::send_message_async() : type = 258"), std::string::npos);

    std::ifstream appLog(master.dir() + "/app.log");
    const std::string log((std::istreambuf_iterator<char>(appLog)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Started  : "), std::string::npos) << log;
    EXPECT_NE(log.find("Child program finished"), std::string::npos) << log;
}

// A host may run with a limit on the size of the files it writes (`ulimit -f`), which its child
// inherits. Logs that have reached it lose their lines; the child goes on serving, and is not
// ended by the signal the kernel sends with each refused write.
TEST(ChildProgram, LogsAtTheFileSizeLimitLoseLinesNotTheChild)
{
    constexpr off_t kLimit = 1 << 20;
    TestMaster master;
    for (const char* log : {"/trace.log", "/app.log"}) {
        const std::string path = master.dir() + log;
        std::ofstream{path};
        ASSERT_EQ(::truncate(path.c_str(), kLimit), 0);
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit small{rlim_t(kLimit), saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    master.spawn(testChild);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    ASSERT_EQ(master.handshake().type, V::S2M_Started);
    expectInvertedFrame(master);
    master.post(V::M2S_Quit);
    EXPECT_EQ(master.waitExit(5s + kExitSlack), 0);
    for (const char* log : {"/trace.log", "/app.log"})
        EXPECT_EQ(std::filesystem::file_size(master.dir() + log), uintmax_t(kLimit)) << log;
}

// The child shares its host's standard error, which may be a pipe whose reader has gone. The
// log lines it writes there (all of them, with the rules below) are lost; the frame is drawn and
// the child ends as usual, not by SIGPIPE, which the host that spawned it left at its default.
TEST(ChildProgram, AStandardErrorWithoutReaderLosesLinesNotTheChild)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    TestMaster master;
    master.spawn(testChild, {"PELQA_LOG_RULES=*=debug"});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    ASSERT_EQ(master.handshake().type, V::S2M_Started);
    expectInvertedFrame(master);
    master.post(V::M2S_Quit);
    EXPECT_EQ(master.waitExit(5s + kExitSlack), 0);
}

TEST(ChildProgram, AboutBoxWithoutDisplayIsAnsweredAtOnce)
{
    // Nobody could close a box on the offscreen platform: the host's button press must return.
    TestMaster master;
    master.spawn(testChild);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);
    const auto start = Clock::now();
    EXPECT_EQ(master.request(V::M2S_DoDialog).type, V::S2M_Ok);
    EXPECT_LT(msSince(start), 1000);
}

TEST(ChildProgram, QuitDuringRenderAndOpenAboutBoxDoesNotHang)
{
    TestMaster master;
    master.spawn(testChild, {"PELQA_ABOUT_AUTOCLOSE_MS=60000"});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    auto dialog = std::async(std::launch::async, [&] { return master.request(V::M2S_DoDialog); });
    auto render = std::async(std::launch::async, [&] {
        return master.request(V::M2S_Render, renderPayload(8, 8, "sleep 1500"));
    });
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    master.post(V::M2S_Quit);
    EXPECT_EQ(master.waitExit(5s + kExitSlack), 0);
    EXPECT_LT(msSince(start), 3000 + kExitSlack.count());
    // Both requests end without an answer once the channel is down; neither hangs the master.
    EXPECT_EQ(dialog.get().type, V::Msg_None);
    EXPECT_EQ(render.get().type, V::Msg_None);
    EXPECT_NE(master.traceLog().find("[S]: [VMain] Finish"), std::string::npos);
}

TEST(ChildProgram, RenderOutlastingTeardownIsLeftBehind)
{
    TestMaster master;
    master.spawn(testChild, {"PELQA_CHILD_DRAIN_MS=300"});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    auto render = std::async(std::launch::async, [&] {
        return master.request(V::M2S_Render, renderPayload(8, 8, "sleep 20000"));
    });
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    master.post(V::M2S_Quit);
    EXPECT_EQ(master.waitExit(5s + kExitSlack), 0);
    EXPECT_LT(msSince(start), 2000 + kExitSlack.count());
    EXPECT_EQ(render.get().type, V::Msg_None);
    const std::string trace = master.traceLog();
    EXPECT_NE(trace.find("1 render thread(s) still running"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[S]: [VMain] Finish"), std::string::npos) << trace;
}

TEST(ChildProgram, KilledMasterEndsTheChild)
{
    // Become the reaper of the orphaned child program so that its exit status can be read.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string dir = makeTempDir();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);

    const pid_t masterPid = ::fork();
    ASSERT_GE(masterPid, 0);
    if (masterPid == 0) {
        ::close(fds[0]);
        TestMaster master(dir, false);
        pid_t child = master.spawn(testChild);
        if (master.handshake().type != V::S2M_Started)
            child = -1;
        (void)!::write(fds[1], &child, sizeof child);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    pid_t child = -1;
    ASSERT_EQ(::read(fds[0], &child, sizeof child), ssize_t(sizeof child));
    ASSERT_GT(child, 0);

    const auto start = Clock::now();
    ::kill(masterPid, SIGKILL);
    ::waitpid(masterPid, nullptr, 0);
    EXPECT_EQ(waitForProcess(child, 6s + kExitSlack), 0);
    EXPECT_LT(msSince(start), 4000 + kExitSlack.count());

    std::ifstream in(dir + "/trace.log");
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(trace.find("[S]: [VMain] Finish"), std::string::npos) << trace;
    std::filesystem::remove_all(dir);
}

TEST(ChildProgram, AboutBoxIsServedByTheGuiThreadWhileRendersGoThrough)
{
    TestMaster master;
    master.spawn(testChild, {"PELQA_ABOUT_AUTOCLOSE_MS=1500"});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    const auto start = Clock::now();
    auto dialog = std::async(std::launch::async, [&] {
        V::Message reply = master.request(V::M2S_DoDialog);
        return std::make_pair(reply, msSince(start));
    });
    std::this_thread::sleep_for(200ms);
    // The open box holds neither the receiver nor the slot.
    expectInvertedFrame(master);
    EXPECT_EQ(master.request(V::M2S_UpdateUI, textBytes("x")).type, V::S2M_ParamChanges);
    const int64_t renderedAt = msSince(start);

    const auto [reply, answeredAt] = dialog.get();
    EXPECT_EQ(reply.type, V::S2M_Ok);
    EXPECT_GE(answeredAt, 1400) << "S2M_Ok came before the box was closed";
    EXPECT_LT(renderedAt, answeredAt);

    // A second request shows the box again.
    EXPECT_EQ(master.request(V::M2S_DoDialog).type, V::S2M_Ok);
}

struct Malformed {
    const char* name;
    int32_t type;
    Bytes payload;
    int32_t replyType;
    size_t replySize;
};

TEST(ChildProgram, MalformedRequestsGetErrorAnswersAndTheChildKeepsServing)
{
    TestMaster master;
    master.spawn(testChild);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    Bytes negativeText = renderPayload(2, 2, "");
    const int32_t minusOne = -1;
    std::memcpy(negativeText.data() + 32, &minusOne, 4);
    Bytes wrapping = renderPayload(0, 0, "");
    const int32_t side = 65536;
    std::memcpy(wrapping.data(), &side, 4);
    std::memcpy(wrapping.data() + 4, &side, 4);
    Bytes threeBytes = renderPayload(2, 2, "");
    threeBytes[37] = 3;
    Bytes shortRows = renderPayload(2, 2, "");
    shortRows.pop_back();

    const Malformed cases[] = {
        {"empty render", V::M2S_Render, {}, V::S2M_Rendered, 8},
        {"render header cut", V::M2S_Render, Bytes(39, 0), V::S2M_Rendered, 8},
        {"negative text length", V::M2S_Render, negativeText, V::S2M_Rendered, 8},
        {"sizes wrapping in 32 bits", V::M2S_Render, wrapping, V::S2M_Rendered, 8},
        {"3 bytes per channel", V::M2S_Render, threeBytes, V::S2M_Rendered, 8},
        {"rows one byte short", V::M2S_Render, shortRows, V::S2M_Rendered, 8},
        {"renderer throws", V::M2S_Render, renderPayload(2, 2, "throw"), V::S2M_Rendered, 8},
        {"short parameter change", V::M2S_ParamChanged, Bytes(11, 0), V::S2M_ParamChanges, 0},
        {"parameter change throws", V::M2S_ParamChanged, paramChanged(1, 0, 0, "throw"),
         V::S2M_ParamChanges, 0},
        {"interface update throws", V::M2S_UpdateUI, textBytes("throw"), V::S2M_ParamChanges, 0},
    };
    for (const auto& c : cases) {
        const V::Message reply = master.request(c.type, c.payload, 5s);
        EXPECT_EQ(reply.type, c.replyType) << c.name;
        EXPECT_EQ(reply.data.size(), c.replySize) << c.name;
        if (c.replyType == V::S2M_Rendered) {
            EXPECT_EQ(replyStatus(reply), 1) << c.name;
        }
    }
    expectInvertedFrame(master);
    EXPECT_FALSE(master.waitExit(0ms).has_value());
}

TEST(ChildProgram, UnknownMessageEndsTheChannelOnBothSides)
{
    TestMaster master;
    master.spawn(testChild);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    // A master of another protocol: nothing it asks can be answered safely.
    EXPECT_EQ(master.request(99, {}, 5s).type, V::Msg_None);
    EXPECT_EQ(master.waitExit(5s + kExitSlack), kExitProtocolError);
    EXPECT_TRUE(V::shutdownRequested());
}

TEST(ChildProgram, HandshakeWithoutMasterPidKeepsWatchingTheMaster)
{
    TestMaster master;
    // A fast watchdog, so that a child watching the wrong pid would end within the test.
    master.spawn(testChild, {"PELQA_RPC_WATCHDOG_MS=100"});
    for (const Bytes& payload : {Bytes{}, Bytes{1, 2}, bytesOf(uint32_t(0))})
        EXPECT_EQ(master.request(V::M2S_Handshake, payload).type, V::S2M_Started);
    std::this_thread::sleep_for(600ms);
    expectInvertedFrame(master);

    // A handshake naming a process that does not exist makes the child watch it, and leave.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The answer races with the shutdown that follows it, so it may be dropped on the way.
    const int32_t answer = master.request(V::M2S_Handshake, bytesOf(uint32_t(gone))).type;
    EXPECT_TRUE(answer == V::S2M_Started || answer == V::Msg_None) << answer;
    EXPECT_EQ(master.waitExit(5s + kExitSlack), 0);
}

TEST(ChildProgram, StartedWithoutChannelArgumentsShowsOnlyTheAboutBox)
{
    const std::string dir = makeTempDir();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        ::setenv("PELQA_ABOUT_AUTOCLOSE_MS", "200", 1);
        ::setenv("PELQA_RPC_LOG", "1", 1);
        ::chdir(dir.c_str());
        ::execl(testChild.c_str(), testChild.c_str(), "only-one", nullptr);
        ::_exit(99);
    }
    EXPECT_EQ(waitForProcess(pid, 10s + kExitSlack), 1);
    std::filesystem::remove_all(dir);
}

TEST(ChildProgram, MissingChannelEndsTheChildWithAnError)
{
    const std::string dir = makeTempDir();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        const std::string base = dir + "/no-channel";
        const std::string trace = dir + "/trace.log";
        ::execl(testChild.c_str(), testChild.c_str(), base.c_str(), trace.c_str(), "", nullptr);
        ::_exit(99);
    }
    EXPECT_EQ(waitForProcess(pid, 10s + kExitSlack), 2);
    std::filesystem::remove_all(dir);
}

TEST(ChildProgram, StandInEditionDescribesTwoParametersAndReturnsTheFrame)
{
    TestMaster master;
    master.spawn(standinChild);
    ASSERT_EQ(master.handshake().type, V::S2M_Started);

    const V::Message description = master.request(V::M2S_ParamsSetup, bytesOf(int32_t(3)));
    ASSERT_EQ(description.type, V::S2M_ParamStr);
    const V::ParamTree tree = V::deserialize(textOf(description));
    EXPECT_EQ(tree.count("param"), 2u) << textOf(description);

    for (const int8_t depth : {1, 2}) {
        const Bytes request = renderPayload(7, 5, "", depth, 3);
        const V::Message reply = master.request(V::M2S_Render, request);
        ASSERT_EQ(reply.type, V::S2M_Rendered);
        EXPECT_EQ(replyStatus(reply), 0);
        ASSERT_EQ(reply.data.size(), 8u + request.size() - 40);
        if (depth == 1) {
            EXPECT_TRUE(std::equal(reply.data.begin() + 8, reply.data.end(), request.begin() + 40));
            continue;
        }
        // A deep frame passes the edition's 8 bits; its alpha words come back exact.
        for (size_t c = 0; c < 7 * 5 * 4; ++c) {
            uint16_t in, out;
            std::memcpy(&in, &request[40 + 2 * c], 2);
            std::memcpy(&out, &reply.data[8 + 2 * c], 2);
            ASSERT_EQ(out, c % 4 == 0 ? in : eightToDeep(deepTo8(in))) << "channel " << c;
        }
    }
}

} // namespace
} // namespace Pelqa::Child::Testing
