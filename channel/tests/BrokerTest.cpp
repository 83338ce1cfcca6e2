// One broker alone in this process: the checks that need no peer (refused sends, the writer's
// and the synchronous send's deadlines, removal of the files).

#include "channel/Broker.h"
#include "channel/ChannelTimeouts.h"
#include "channel/RpcLog.h"
#include "channel/SlotSemaphore.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Pelqa::VRPC;
using namespace Pelqa::VRPC::Testing;
using namespace std::chrono_literals;

namespace {

// Each test gets a new directory and trace log, plus a published master broker with no slave.
// TearDown drops the fixture's reference before destroyBroker. It also restores the default
// deadlines and clears the alert hook, because both are set through free functions whose settings
// would carry into the next test.
class LoneMaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        setThunkLogPath(dir.file("trace.log"));
        setLogSide('M');
        base = dir.file("pelqa-test");
        broker = createBroker(base, Master, [](Message&) {});
    }
    void TearDown() override
    {
        broker.reset();
        destroyBroker();
        setChannelTimeouts(ChannelTimeouts{});
        setUserAlertHook(nullptr);
    }
    std::string log() const { return readFile(dir.file("trace.log")); }

    TempDir dir;
    std::string base;
    BrokerHolder broker;
};

// Each refused send must throw its own message and leave the outgoing slot idle, with s_empty 1
// and s_full 0. A check made after taking the slot would leave s_empty at 0.
TEST_F(LoneMaster, SizeChecksComeBeforeTheSlotIsTouched)
{
    PumpHeader* h = broker->outgoing().header();
    // MAX_PAYLOAD + 1 bytes, one more than a slot can take.
    std::vector<uint8_t> big(size_t(MAX_PAYLOAD) + 1, 0x33);
    const struct {
        const char* what;
        std::function<void()> send;
        const char* error;
    } refused[] = {
        {"async one byte too many",
         [&] { send_message_async(broker, M2S_Render, 0, big.data(), MAX_PAYLOAD + 1); },
         "send_message_async -- too big data"},
        {"sync one byte too many",
         [&] {
             Message r;
             send_message_sync(broker, M2S_Render, 0, big.data(), MAX_PAYLOAD + 1, r, 0);
         },
         "send_message_sync -- too big data"},
        {"async null payload", [&] { send_message_async(broker, M2S_Render, 0, nullptr, 4); },
         "send_message_async() - extra is NULL"},
        {"sync null payload",
         [&] {
             Message r;
             send_message_sync(broker, M2S_Render, 0, nullptr, 4, r, 0);
         },
         "send_message_sync() - extra is NULL"},
        {"async without broker", [&] { send_message_async(nullptr, M2S_Quit, 0, nullptr, 0); },
         "send_message_async() - p is NULL"},
        {"sync without broker",
         [&] {
             Message r;
             send_message_sync(nullptr, M2S_Quit, 0, nullptr, 0, r, 0);
         },
         "send_message_sync() - p is NULL"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            c.send();
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(SlotSemaphore::load(&h->s_empty), 1u);
        EXPECT_EQ(SlotSemaphore::load(&h->s_full), 0u);
    }

    // The largest payload goes in and fills the slot to the end of its file.
    big[size_t(MAX_PAYLOAD) - 1] = 0x77;
    // Exactly MAX_PAYLOAD is accepted. The marker lands at payload index MAX_PAYLOAD - 1, the
    // header holds the size and type with waiter 0 for an asynchronous send, and s_full is posted
    // to 1.
    send_message_async(broker, M2S_Render, 0, big.data(), MAX_PAYLOAD);
    EXPECT_EQ(h->size, MAX_PAYLOAD);
    EXPECT_EQ(h->type, M2S_Render);
    EXPECT_EQ(h->waiter, 0u);
    EXPECT_EQ(SlotSemaphore::load(&h->s_full), 1u);
    EXPECT_EQ(broker->outgoing().payload()[MAX_PAYLOAD - 1], 0x77);
}

// With the slot deadline cut to 300 ms, the first send fills the only slot and nobody reads it, so
// the second send waits the full deadline. It then ends the channel: the shutdown flag and both
// slots' shutdown bytes are set, and the failure is logged and raised once through the alert hook.
TEST_F(LoneMaster, WriterThatFindsNoFreeSlotReportsAndEndsTheChannelOnBothSlots)
{
    ChannelTimeouts t = channelTimeouts();
    t.slotWait = 300ms;
    setChannelTimeouts(t);
    std::vector<std::string> alerts;
    setUserAlertHook([&](const std::string& text) { alerts.push_back(text); });

    send_message_async(broker, M2S_DoDialog, 0, nullptr, 0);  // nobody reads it
    const auto start = std::chrono::steady_clock::now();
    send_message_async(broker, M2S_Render, 0, nullptr, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    EXPECT_TRUE(shutdownRequested());
    EXPECT_TRUE(SlotSemaphore::shutdownByteSet(&broker->outgoing().header()->shutdown));
    EXPECT_TRUE(SlotSemaphore::shutdownByteSet(&broker->incoming().header()->shutdown));
    // The entry opens with the side tag and with the product and version of the test build. The
    // log line ends in a newline; the alert text does not.
    const std::string entry = "[M] Product: \t" PELQA_TEST_PRODUCT "\nVersion: \t\t" PELQA_TEST_VERSION
                              "\n\nWriter: s_empty.timed_wait() failed";
    EXPECT_NE(log().find(entry + "\n"), std::string::npos);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], entry);

    // Every later send returns at once without writing: with a long slot deadline now, a send
    // that still waited for a free slot would take seconds, a loaded machine only a fraction.
    t.slotWait = 20s;
    setChannelTimeouts(t);
    const auto later = std::chrono::steady_clock::now();
    Message reply;
    send_message_sync(broker, M2S_Render, 0, nullptr, 0, reply, 0);
    EXPECT_EQ(reply.type, Msg_None);
    EXPECT_LT(std::chrono::steady_clock::now() - later, 2s);
}

// No slave answers, so the send returns after its 300 ms deadline with the reply reset and the
// channel shut down. The log shows this deadline as 0 seconds and names the message by its number.
TEST_F(LoneMaster, SyncSendPastItsDeadlineReturnsEmptyAndEndsTheChannel)
{
    Message reply;
    // A stale type, so the checks below show that the send cleared the reply.
    reply.type = 42;
    const auto start = std::chrono::steady_clock::now();
    send_message_sync(broker, M2S_Handshake, 0, nullptr, 0, reply, 300ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(reply.type, Msg_None);
    EXPECT_TRUE(reply.data.empty());
    EXPECT_TRUE(shutdownRequested());
    EXPECT_NE(log().find("\nsend_message_sync() timeout (0 seconds), msg 1\n"), std::string::npos);
}

// The give-up callback is asked repeatedly while the send waits and says yes on its third call.
// The send therefore returns long before its 60 s deadline, and unlike a timeout it leaves the
// channel open.
TEST_F(LoneMaster, SenderThatGivesUpGetsNoReplyAndLeavesTheChannelOpen)
{
    Message reply;
    reply.type = 42;
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    send_message_sync(broker, M2S_Render, 0, nullptr, 0, reply, 60s, [&] { return ++asked == 3; });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(reply.type, Msg_None);
    EXPECT_FALSE(shutdownRequested());
}

// While the master lives, its files exist, its outgoing header records this process as writer, and
// no second broker can be created. destroyBroker unpublishes it and removes both files.
TEST_F(LoneMaster, DestroyingTheMasterRemovesBothSlotFiles)
{
    EXPECT_TRUE(fileExists(base + "_m2s"));
    EXPECT_TRUE(fileExists(base + "_s2m"));
    EXPECT_EQ(getBroker(), broker);
    EXPECT_EQ(broker->outgoing().header()->writer_pid, uint64_t(::getpid()));
    EXPECT_THROW(createBroker(base + "2", Master, nullptr), std::logic_error);
    // The fixture's reference is dropped first, as in TearDown.
    broker.reset();
    destroyBroker();
    EXPECT_EQ(getBroker(), nullptr);
    EXPECT_FALSE(fileExists(base + "_m2s"));
    EXPECT_FALSE(fileExists(base + "_s2m"));
}

// Two brokers share one base name. Shutting down and destroying the older must leave the newer
// running with its files in place; the files go only when the newer is destroyed.
TEST(BrokerLifetime, AnOldBrokerNeitherEndsNorRemovesTheChannelMadeAfterIt)
{
    TempDir dir;
    setThunkLogPath(dir.file("trace.log"));
    const std::string base = dir.file("pelqa-reused");
    auto older = std::make_unique<BrokerBase>(base, Master, [](Message&) {});
    // A reconnect on the same name while a sender still holds the old broker.
    auto newer = std::make_unique<BrokerBase>(base, Master, [](Message&) {});
    older->shutdown();
    older.reset();
    EXPECT_FALSE(newer->stopped());
    // The shutdown flag that shutdownRequested reads stays clear as well.
    EXPECT_FALSE(shutdownRequested());
    EXPECT_TRUE(fileExists(base + "_m2s"));
    EXPECT_TRUE(fileExists(base + "_s2m"));
    newer.reset();
    EXPECT_FALSE(fileExists(base + "_m2s"));
    EXPECT_FALSE(fileExists(base + "_s2m"));
}

} // namespace

namespace {

// Both ends in this process (the slave end unpublished) to drive the master's handler.
TEST(HandlerMisuse, SyncSendAndDestroyFromAHandlerNeitherHangNorFreeTheRunningBroker)
{
    TempDir dir;
    setThunkLogPath(dir.file("trace.log"));
    const std::string base = dir.file("pelqa-misuse");
    std::atomic<int> handled{0};
    std::atomic<int32_t> replyType{-1};
    // The handler tries a synchronous send and destroyBroker on the receiver thread. The send is
    // refused at once with Msg_None, and destroyBroker only shuts the channel down while the
    // running broker stays alive; each refusal is logged.
    createBroker(base, Master, [&](Message&) {
        Message reply;
        reply.type = 99;
        send_message_sync(getBroker(), M2S_Render, 0, nullptr, 0, reply, 0);
        replyType = reply.type;
        destroyBroker();
        handled.fetch_add(1);
    });
    {
        // A slave end in the same process, built without createBroker so the master stays the
        // published broker; its message is what runs the master's handler.
        BrokerBase slave(base, Slave, [](Message&) {});
        slave.send_message_async(S2M_Exiting, 0, nullptr, 0);
        // Waits up to 5 s (500 × 10 ms) for the handler to finish.
        for (int i = 0; i < 500 && handled.load() == 0; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(handled.load(), 1);
        EXPECT_EQ(replyType.load(), Msg_None);
        EXPECT_TRUE(shutdownRequested());
        // The handler's destroyBroker left the broker published; this thread's call removes it.
        EXPECT_NE(getBroker(), nullptr);
        destroyBroker();
    }
    EXPECT_EQ(getBroker(), nullptr);
    const std::string text = readFile(dir.file("trace.log"));
    EXPECT_NE(text.find("send_message_sync( 5 ) - called from a message handler, not sent"),
              std::string::npos);
    EXPECT_NE(text.find("destroyBroker: called from a message handler, channel shut down only"),
              std::string::npos);
}

} // namespace

namespace {

// The child's quit path: its handler shuts the channel down on the receiver thread while the
// main loop, having seen the flag, is already destroying the broker and joining that thread.
TEST(HandlerMisuse, ShutdownFromAHandlerWhileTheOwnerJoinsTheReceiverDoesNotDeadlock)
{
    TempDir dir;
    setThunkLogPath(dir.file("trace.log"));
    const std::string base = dir.file("pelqa-join");
    std::atomic<BrokerBase*> self{nullptr};
    std::atomic<bool> entered{false};
    createBroker(base, Master, [&](Message&) {
        entered = true;
        // Waits up to about 1 s (500 × 2 ms) until the owner thread's destroyBroker has
        // unpublished the broker.
        for (int i = 0; i < 500 && getBroker(); ++i)
            std::this_thread::sleep_for(2ms);
        std::this_thread::sleep_for(50ms);  // the owner is inside the join by now
        self.load()->shutdown();
    });
    // Saved while the broker is still published, because the handler calls shutdown after
    // getBroker() has gone empty.
    self = getBroker().get();
    BrokerBase slave(base, Slave, [](Message&) {});
    slave.send_message_async(S2M_Exiting, 0, nullptr, 0);
    for (int i = 0; i < 500 && !entered; ++i)
        std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(entered);

    std::atomic<bool> destroyed{false};
    // destroyBroker runs on its own thread, so this one can notice a hang and fail the test
    // instead of blocking.
    std::thread owner([&] {
        destroyBroker();
        destroyed = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!destroyed) {
        if (std::chrono::steady_clock::now() - start > 10s) {
            ADD_FAILURE() << "destroyBroker never returned";
            std::_Exit(1);  // a deadlocked thread cannot be joined
        }
        std::this_thread::sleep_for(5ms);
    }
    owner.join();
    // The 10 s guard only catches a hang; this check also fails a join that was merely slow.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

} // namespace
