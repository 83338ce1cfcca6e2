// Both ends of the channel in two real processes over the real slot files: this process plays
// one side, channel-test-peer the other.

#include "channel/Broker.h"
#include "channel/ChannelTimeouts.h"
#include "channel/RpcLog.h"
#include "channel/tests/EchoProtocol.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>

using namespace Pelqa::VRPC;
using namespace Pelqa::VRPC::Testing;
using namespace std::chrono_literals;

namespace {

class Channel : public ::testing::Test {
protected:
    void SetUp() override
    {
        setThunkLogPath(dir.file("trace.log"));
        setLogSide('M');
    }
    void TearDown() override
    {
        destroyBroker();
        setWatchedPid(0);
    }

    // This process as master, the peer as slave in the given mode.
    std::unique_ptr<PeerProcess> startMaster(const std::string& mode,
                                             std::vector<std::string> extra = {})
    {
        base = dir.file("pelqa-" + std::to_string(++channels));
        createBroker(base, Master, [](Message&) {});
        std::vector<std::string> args{mode, base, dir.file("trace.log")};
        args.insert(args.end(), extra.begin(), extra.end());
        auto peer = std::make_unique<PeerProcess>(args, std::vector<std::string>{"PELQA_RPC_LOG=1"});
        EXPECT_TRUE(peer->waitReady(10s));
        return peer;
    }

    std::string log() const { return readFile(dir.file("trace.log")); }
    // Shown when a peer does not end: the last lines say where it stopped.
    std::string logTail() const
    {
        const std::string text = log();
        return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }

    TempDir dir;
    std::string base;
    int channels = 0;
};

std::vector<uint8_t> requestBytes(std::mt19937_64& rng, size_t size)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const uint64_t v = rng();
        std::memcpy(data.data() + i, &v, 8);
    }
    for (size_t i = size & ~size_t(7); i < size; ++i)
        data[i] = uint8_t(rng());
    return data;
}

// The sanitizers shadow every touched page; on top of two 150 MB slots that makes one
// largest-size round trip take a minute, so their builds send a smaller "largest" request.
#ifdef PELQA_SANITIZED
constexpr size_t kLargest = size_t(8) << 20;
#else
constexpr size_t kLargest = size_t(MAX_PAYLOAD);
#endif

TEST_F(Channel, ManySendersEachGetTheirOwnReplyIntact)
{
    auto peer = startMaster("echo");
    constexpr int kThreads = 8, kEach = 300;
    std::atomic<int> matched{0}, wrong{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            std::mt19937_64 rng(1234 + t);
            for (int i = 0; i < kEach; ++i) {
                size_t size = size_t(rng() % 65536);
                if (i == 0)
                    size = t % 2;  // the smallest payloads: 0 and 1 byte
                if (i == 7 && t == 0)
                    size = kLargest;
                const auto request = requestBytes(rng, size);
                Message reply;
                send_message_sync(getBroker(), M2S_Render, 0, request.data(), int32_t(size), reply, 0);
                if (reply.type == S2M_Rendered && EchoProtocol::replyMatches(request, reply.data) &&
                    reply.size == int32_t(reply.data.size()))
                    matched.fetch_add(1);
                else
                    wrong.fetch_add(1);
            }
        });
    }
    for (auto& s : senders)
        s.join();
    EXPECT_EQ(matched.load(), kThreads * kEach);
    EXPECT_EQ(wrong.load(), 0);

    // A normal quit: the peer answers, both sides end, nobody reports a failed slot wait.
    send_message_async(getBroker(), M2S_Quit, 0, nullptr, 0);
    // Generous: sanitizer builds on a loaded machine are slow to tear a process down.
    EXPECT_EQ(peer->waitExit(30s), 0) << logTail();
    destroyBroker();
    EXPECT_FALSE(fileExists(base + "_m2s"));
    EXPECT_FALSE(fileExists(base + "_s2m"));
    const std::string text = log();
    EXPECT_EQ(text.find("timed_wait() failed"), std::string::npos);
    EXPECT_NE(text.find("[S]: BrokerBase::receiver() : dispatching...\n"), std::string::npos);
}

// Eight senders blocked on one stalled request (one waits for its reply, the others for the
// slot); a shutdown must release all of them at once.
void expectAllReleasedWithin(std::chrono::milliseconds limit, const std::function<void()>& trigger)
{
    constexpr int kThreads = 8;
    std::atomic<int> empty{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&] {
            Message reply;
            uint32_t v = 7;
            send_message_sync(getBroker(), M2S_DoDialog, 0, &v, 4, reply, 0);
            if (reply.type == Msg_None)
                empty.fetch_add(1);
        });
    }
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    trigger();
    for (auto& s : senders)
        s.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, limit);
    EXPECT_EQ(empty.load(), kThreads);
}

TEST_F(Channel, ShutdownByThisSideReleasesEveryBlockedSenderAndEndsThePeer)
{
    auto peer = startMaster("stall");
    expectAllReleasedWithin(1s, [] { getBroker()->shutdown(); });
    EXPECT_EQ(peer->waitExit(5s), 0) << logTail();

    // A broker made after a shut-down one in the same process receives again.
    destroyBroker();
    auto echo = startMaster("echo");
    std::vector<uint8_t> request{1, 2, 3};
    Message reply;
    send_message_sync(getBroker(), M2S_ParamsSetup, 0, request.data(), 3, reply, 5);
    EXPECT_TRUE(EchoProtocol::replyMatches(request, reply.data));
}

TEST_F(Channel, ShutdownByThePeerReleasesEveryBlockedSender)
{
    // The peer's handler blocks for 600 ms, then shuts the channel down from the receiver thread.
    auto peer = startMaster("stall", {"600"});
    expectAllReleasedWithin(1300ms, [] {});
    EXPECT_TRUE(shutdownRequested());
    EXPECT_EQ(peer->waitExit(5s), 0) << logTail();
}

TEST_F(Channel, ForgedAndStrayRepliesAreDroppedAndLogged)
{
    auto peer = startMaster("forge");
    std::vector<uint8_t> request{9, 8, 7, 6};
    Message reply;
    send_message_sync(getBroker(), M2S_ParamChanged, 0, request.data(), 4, reply, 5);
    EXPECT_TRUE(EchoProtocol::replyMatches(request, reply.data));
    EXPECT_FALSE(shutdownRequested());
    std::this_thread::sleep_for(100ms);
    const std::string text = log();
    size_t drops = 0;
    for (size_t p = text.find("reply to an unknown waiter"); p != std::string::npos;
         p = text.find("reply to an unknown waiter", p + 1))
        ++drops;
    EXPECT_EQ(drops, 2u);
}

TEST_F(Channel, PeerFaultsEndTheChannelInsteadOfCrashingOrHanging)
{
    const struct {
        const char* mode;
        const char* logged;
    } cases[] = {
        {"bad-size", "[M]: BrokerBase::receiver() : size 150569576 exceeds the slot, channel closed\n"},
        {"throw", "[S]: BrokerBase::receiver() : handler failed on type 5: peer handler failure\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto peer = startMaster(c.mode);
        Message reply;
        uint8_t b = 1;
        const auto start = std::chrono::steady_clock::now();
        send_message_sync(getBroker(), M2S_Render, 0, &b, 1, reply, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_EQ(reply.type, Msg_None);
        EXPECT_TRUE(shutdownRequested());
        EXPECT_EQ(peer->waitExit(5s), 0);
        EXPECT_NE(log().find(c.logged), std::string::npos);
        destroyBroker();
    }
}

TEST_F(Channel, OnceTheSlaveHasSpokenNoSlotFileIsLeftToForgeOrLeak)
{
    setLogSide('S');
    base = dir.file("pelqa-unnamed");
    PeerProcess master({"master", base, dir.file("trace.log")});
    ASSERT_TRUE(master.waitReady(10s));
    ASSERT_TRUE(fileExists(base + "_m2s"));
    BrokerHolder slave = createBroker(base, Slave, [](Message&) {});
    send_message_async(slave, S2M_Started, 0, nullptr, 0);

    const auto start = std::chrono::steady_clock::now();
    while ((fileExists(base + "_m2s") || fileExists(base + "_s2m")) &&
           std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(5ms);
    // Nothing is left that another process could open, truncate or post a count into...
    for (const char* slot : {"_m2s", "_s2m"}) {
        errno = 0;
        EXPECT_LT(::open((base + slot).c_str(), O_RDWR), 0);
        EXPECT_EQ(errno, ENOENT);
    }
    // ...while the channel itself goes on through the mappings.
    EXPECT_FALSE(shutdownRequested());
    master.kill(SIGKILL);
    EXPECT_EQ(master.waitExit(5s), -SIGKILL);
    EXPECT_FALSE(fileExists(base + "_m2s"));
    EXPECT_FALSE(fileExists(base + "_s2m"));
    slave.reset();
}

TEST_F(Channel, SlaveEndsSoonAfterItsMasterIsKilled)
{
    setLogSide('S');
    base = dir.file("pelqa-killed");
    PeerProcess master({"master", base, dir.file("trace.log")});
    ASSERT_TRUE(master.waitReady(10s));
    createBroker(base, Slave, [](Message&) {});
    // Read from the master's slot header at once, before any handshake.
    EXPECT_EQ(watchedPid(), uint64_t(master.pid()));

    master.kill(SIGKILL);
    EXPECT_EQ(master.waitExit(5s), -SIGKILL);
    const auto start = std::chrono::steady_clock::now();
    while (!shutdownRequested() && std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(shutdownRequested());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    destroyBroker();  // the killed master's files stay; the temporary directory takes them
}

} // namespace
