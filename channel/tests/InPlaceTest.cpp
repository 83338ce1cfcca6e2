// Both ends of a channel in one process: requests written straight into the slot, replies read
// where they lie, and received payload buffers handed back for the next large message.

#include "channel/Broker.h"
#include "channel/RpcLog.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace Pelqa::VRPC;
using namespace Pelqa::VRPC::Testing;
using namespace std::chrono_literals;

namespace {

constexpr int32_t kLarge = 3 << 20; // above the size from which buffers are recycled

uint8_t patternAt(size_t i) { return uint8_t(i * 7 + i / 4093); }

// A master and a slave whose handler answers every request with its own payload (reversed, so
// that a reply the reader saw cannot be the request's bytes still lying around).
class EchoPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        setThunkLogPath(dir.file("trace.log"));
        const std::string base = dir.file("pelqa-inplace");
        master.emplace(base, Master, [](Message&) {});
        slave.emplace(base, Slave, [this](Message& m) {
            if (m.waiter == 0) {
                std::lock_guard lock(receivedMutex);
                received.push_back(m.data.data());
                slave->recyclePayload(std::move(m.data));
                return;
            }
            std::vector<uint8_t> answer(m.data.rbegin(), m.data.rend());
            slave->send_message_async(S2M_Ok, m.waiter, answer.data(), int32_t(answer.size()));
        });
    }
    void TearDown() override
    {
        slave.reset();
        master.reset();
    }

    TempDir dir;
    std::optional<BrokerBase> master;
    std::optional<BrokerBase> slave;
    // The slot semaphores synchronise through the shared mapping, which the thread checker
    // does not follow: the test's own record is guarded.
    std::mutex receivedMutex;
    std::vector<const uint8_t*> received;
};

TEST_F(EchoPair, WriterFillsTheSlotAndTheReaderSeesTheWholeReplyInPlace)
{
    Message reply;
    size_t mismatches = 0;
    int32_t readerSize = -1;
    master->send_request(
        M2S_Render, kLarge,
        [](uint8_t* payload) {
            for (size_t i = 0; i < size_t(kLarge); ++i)
                payload[i] = patternAt(i);
        },
        [&](const Message& answer, const uint8_t* payload) {
            readerSize = answer.size;
            for (size_t i = 0; i < size_t(kLarge); ++i)
                mismatches += payload[i] != patternAt(size_t(kLarge) - 1 - i);
        },
        reply, 10s);
    EXPECT_EQ(reply.type, S2M_Ok);
    EXPECT_EQ(reply.size, kLarge);
    EXPECT_TRUE(reply.data.empty());
    EXPECT_EQ(readerSize, kLarge);
    EXPECT_EQ(mismatches, 0u);

    // Without a reader the reply is copied as by send_message_sync.
    const uint8_t small[3] = {1, 2, 3};
    master->send_request(M2S_Render, 3, [&](uint8_t* p) { std::copy(small, small + 3, p); }, {},
                         reply, 10s);
    EXPECT_EQ(reply.data, (std::vector<uint8_t>{3, 2, 1}));
}

TEST_F(EchoPair, AWriterThatThrowsGivesTheSlotBackUnsent)
{
    Message reply;
    EXPECT_THROW(master->send_request(M2S_Render, 16,
                                      [](uint8_t*) { throw std::invalid_argument("bad source"); },
                                      {}, reply, 10s),
                 std::invalid_argument);
    // The next request takes the slot at once and is the only one answered.
    master->send_request(M2S_Render, 1, [](uint8_t* p) { *p = 42; }, {}, reply, 2s);
    EXPECT_EQ(reply.type, S2M_Ok);
    EXPECT_EQ(reply.data, std::vector<uint8_t>{42});
    EXPECT_FALSE(master->stopped());
}

TEST_F(EchoPair, ASenderThatGivesUpLeavesOnlyAfterItsRunningReader)
{
    // The reader writes into the sender's memory (a host image): the sender must not return,
    // and let its caller free that memory, while the reader still runs, even once it has been
    // told to give up.
    std::atomic<bool> readerStarted{false};
    std::atomic<bool> readerDone{false};
    Message reply;
    master->send_request(
        M2S_Render, 1, [](uint8_t* p) { *p = 1; },
        [&](const Message&, const uint8_t*) {
            readerStarted = true;
            std::this_thread::sleep_for(300ms);
            readerDone = true;
        },
        reply, 10s, [&] { return readerStarted.load(); });
    EXPECT_TRUE(readerDone.load());
    EXPECT_FALSE(master->stopped());
}

TEST_F(EchoPair, LargePayloadsReuseARecycledBufferAndSmallOnesAreNotKept)
{
    std::vector<uint8_t> frame(size_t(kLarge), 5);
    master->send_message_async(M2S_Render, 0, frame.data(), kLarge);
    master->send_message_async(M2S_Render, 0, frame.data(), kLarge - 100);
    master->send_message_async(M2S_Render, 0, frame.data(), 1000);
    // Once the slot is free again, the slave's handler has run for all three.
    Message reply;
    master->send_request(M2S_Render, 0, {}, {}, reply, 10s);
    std::lock_guard lock(receivedMutex);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1], received[0]);
    EXPECT_EQ(slave->idlePayloadBytes(), size_t(kLarge));
}

} // namespace
