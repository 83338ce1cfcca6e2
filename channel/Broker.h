#pragma once
// One process's end of the channel: the incoming and outgoing slot, the receiver thread that
// hands replies to their waiting senders and runs the handler for requests, the slave's watchdog
// on the master process, the asynchronous and synchronous sends and the shutdown.
//
// Thread rules: every public member may be called from any thread of the process that made the
// broker. In a copy of that process made by fork() the sends throw and shutdown does nothing:
// the slots and the child are the original's. The handler runs on the
// receiver thread, one message at a time, and the incoming slot stays taken while it runs.
// A handler must not destroy the broker (destroyBroker then only shuts the channel down) and must
// not make a synchronous send: only the receiver thread running it could deliver the reply.

#include "channel/Message.h"
#include "channel/ProcessOwner.h"
#include "channel/Pump.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Pelqa::VRPC {

enum Role : int { Slave = 0, Master = 1 };

// How often a synchronous sender that may give up asks whether it should.
inline constexpr std::chrono::milliseconds kCancelPoll{50};

// Called on the receiver thread for every incoming message whose reply_to is 0. It may move the
// message's payload away. An exception that leaves it is caught and logged by the receiver
// (and in the slave ends the channel).
using MessageHandler = std::function<void(Message&)>;

// Fills a request's payload where it lies in the outgoing slot (xlen bytes), so that a large
// frame is written once instead of being built in a buffer and copied. Runs on the sending thread
// while the slot is taken: it should only write and must not send on the channel.
using PayloadWriter = std::function<void(uint8_t* payload)>;

// Reads a reply where it lies in the incoming slot, before the slot is given back: `reply` has
// the header fields and no data; the payload holds max(reply.size, 0) bytes. Runs on the
// receiver thread while the sender waits (also a sender that has meanwhile given up: it returns
// only after the reader is done). Must not send on the channel; an exception it throws is logged
// and ignored.
using ReplyReader = std::function<void(const Message& reply, const uint8_t* payload)>;

// A synchronous sender's rendezvous with the receiver thread. Lives on the sender's stack for
// one send; the receiver finds it only through the broker's registry of live waiters, so a late
// or forged reply id can never reach a destroyed one.
struct Waiter {
    Message message;
    const ReplyReader* reader = nullptr; // reads the reply in place instead of copying it
    std::mutex mutex;
    std::condition_variable condition;
    bool ready = false;
};

class BrokerBase {
public:
    // Creates (master) or opens (slave) both slot files and starts the receiver thread (and in
    // the slave the watchdog). The master removes both files' names once the slave's first message shows it
    // has mapped them. Throws what Pump throws.
    BrokerBase(const std::string& baseName, Role role, MessageHandler handler);
    // Ends the channel on both sides, waits for the threads, unmaps the slots; the master's
    // slot files are removed.
    ~BrokerBase();
    BrokerBase(const BrokerBase&) = delete;
    BrokerBase& operator=(const BrokerBase&) = delete;

    // Writes one message into the outgoing slot and returns without waiting for a reply.
    // Throws std::runtime_error "send_message_async -- too big data" for xlen > MAX_PAYLOAD and
    // "send_message_async() - extra is NULL" for a null payload with xlen > 0, before the slot is
    // touched. After a shutdown it writes nothing.
    void send_message_async(uint32_t type, uint64_t reply_to, const void* extra, int32_t xlen);

    // Writes one request and waits for its reply. deadline 0 means none (the send then ends only
    // with the reply or a shutdown); when the deadline passes the error is reported and the
    // channel is shut down. The reply stays empty (Msg_None) after a time-out or a shutdown.
    // Throws "send_message_sync -- too big data" / "send_message_sync() - extra is NULL".
    // A sender that may give up passes `cancelled`, asked every kCancelPoll while it waits: once
    // it says true the send returns an empty reply without ending the channel, and the reply, if
    // it still comes, is dropped as one to an unknown waiter.
    void send_message_sync(uint32_t type, uint64_t reply_to, const void* extra, int32_t xlen,
                           Message& reply, std::chrono::milliseconds deadline,
                           const std::function<bool()>& cancelled = {});
    void send_message_sync(uint32_t type, uint64_t reply_to, const void* extra, int32_t xlen,
                           Message& reply, int32_t seconds);

    // send_message_sync whose payload is written into the slot by `write` and whose reply, when
    // one comes, is handed to `read` in place (`reply` then has its header fields and no data).
    // Either may be empty: xlen must then be 0, or the reply is copied into `reply` as usual.
    // Throws "send_message_sync -- too big data" and, for xlen > 0 without a writer,
    // "send_message_sync() - extra is NULL"; an exception from `write` gives the slot back
    // unsent and leaves the call.
    void send_request(uint32_t type, int32_t xlen, const PayloadWriter& write,
                      const ReplyReader& read, Message& reply, std::chrono::milliseconds deadline,
                      const std::function<bool()>& cancelled = {});

    // Gives a received message's payload buffer back, so that the next large message is copied
    // into memory that is already mapped instead of a fresh buffer. A few stay; idle ones are
    // freed after a while.
    void recyclePayload(std::vector<uint8_t>&& buffer);
    // Frees the recycled buffers that nothing took back for a while; the slave's watchdog calls
    // it periodically.
    void trimIdlePayloads();
    // Bytes held by recycled buffers (for tests and benchmarks).
    size_t idlePayloadBytes();

    // Ends the channel on both sides (wakes every waiter in both processes at once) and waits
    // for the receiver thread unless called on it.
    void shutdown();

    // Whether this broker's channel has ended.
    bool stopped() const { return shutdown_->load(std::memory_order_acquire); }

    Role role() const { return role_; }
    const std::string& baseName() const { return baseName_; }
    Pump& incoming() { return *incoming_; }
    Pump& outgoing() { return *outgoing_; }

private:
    void receiver();
    void watchdogThread();
    // Sets the process flag, both shutdown bytes, posts both semaphores of both slots and wakes
    // every local synchronous sender. Joins nothing, so any thread may call it.
    void signalShutdown();
    void joinReceiver();
    void joinWatchdog();
    // Throws in a process forked from the one that made the broker.
    void refuseInForkedCopy() const;
    // Takes the outgoing slot, or finds the channel ended (also when the slot stays taken past
    // the slot's deadline or the request's own end: the channel is then shut down), or the
    // sender gave up.
    enum class SlotTake { Taken, Ended, GivenUp, RequestTimedOut };
    SlotTake takeOutgoingSlot(std::chrono::steady_clock::time_point requestEnd,
                              const std::function<bool()>& cancelled);
    void writeAndPost(uint32_t type, uint64_t reply_to, uint64_t waiter, int32_t xlen,
                      const PayloadWriter& write);
    void sendSync(uint32_t type, uint64_t reply_to, int32_t xlen, const PayloadWriter& write,
                  const ReplyReader* read, Message& reply, std::chrono::milliseconds deadline,
                  const std::function<bool()>& cancelled);
    void deliverReply(Message& message, const uint8_t* payload);
    // The payload of an incoming message, copied into a recycled buffer where one fits.
    void copyIncoming(Message& message, const uint8_t* payload);

    std::unique_ptr<Pump> incoming_;
    std::unique_ptr<Pump> outgoing_;
    MessageHandler handler_;
    Role role_;
    std::string baseName_;
    std::shared_ptr<std::atomic<bool>> shutdown_;
    bool namesReleased_ = false; // receiver thread only
    friend std::shared_ptr<BrokerBase> createBroker(const std::string&, Role, MessageHandler);
    ProcessOwner owner_;

    std::mutex waitersMutex_;
    std::unordered_map<uint64_t, Waiter*> waiters_;
    uint64_t nextWaiterId_ = 0;

    struct IdlePayload {
        std::vector<uint8_t> buffer;
        std::chrono::steady_clock::time_point since;
    };
    std::mutex idleMutex_;
    std::vector<IdlePayload> idlePayloads_;

    std::mutex joinMutex_;
    std::thread receiverThread_;
    std::thread watchdog_;
    std::mutex watchdogMutex_;
    std::condition_variable watchdogWake_;
};

// Shared ownership: a sender that got the broker from getBroker keeps it alive while another
// thread destroys the published one.
using BrokerHolder = std::shared_ptr<BrokerBase>;

// Guards creating, publishing and reading the process's broker; recursive so that code which
// already holds it may call createBroker and getBroker.
std::recursive_mutex& brokerMutex();

// Creates the broker, publishes it as the process's broker and returns it. Then writes this
// process's id into the outgoing slot's writer_pid; in the slave, when no master pid is watched
// yet, watches the incoming slot's writer_pid. Throws what BrokerBase throws (nothing published)
// and std::logic_error when a broker is already published.
BrokerHolder createBroker(const std::string& baseName, Role role, MessageHandler handler);

// The published broker, or null.
BrokerHolder getBroker();

// Unpublishes the broker, shuts it down, waits for its threads and (for a bounded time) for other
// holders to let go, then releases it. A no-op without a broker. Called from a message handler it
// only shuts the channel down.
void destroyBroker();

// Checked forms used by every caller: a null holder logs and throws
// "send_message_async() - p is NULL" / "send_message_sync() - p is NULL".
void send_message_async(const BrokerHolder& broker, uint32_t type, uint64_t reply_to,
                        const void* extra, int32_t xlen);
void send_message_sync(const BrokerHolder& broker, uint32_t type, uint64_t reply_to,
                       const void* extra, int32_t xlen, Message& reply, int32_t seconds);
void send_message_sync(const BrokerHolder& broker, uint32_t type, uint64_t reply_to,
                       const void* extra, int32_t xlen, Message& reply,
                       std::chrono::milliseconds deadline,
                       const std::function<bool()>& cancelled = {});

// send_request on a checked holder: a null one logs and throws "send_message_sync() - p is NULL".
void send_request(const BrokerHolder& broker, uint32_t type, int32_t xlen,
                  const PayloadWriter& write, const ReplyReader& read, Message& reply,
                  std::chrono::milliseconds deadline, const std::function<bool()>& cancelled = {});

// Whether the broker published last by createBroker has ended its channel (false before the
// first one). Each broker has its own flag: one that outlives its unpublishing cannot end the
// channel of the broker published after it.
bool shutdownRequested();

// Process id of the master, watched by the slave (0: none yet).
uint64_t watchedPid();
void setWatchedPid(uint64_t pid);

} // namespace Pelqa::VRPC
