#include "channel/Broker.h"

#include "channel/ChannelTimeouts.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"
#include "channel/SlotSemaphore.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <random>
#include <stdexcept>

#include <sys/mman.h>

namespace Pelqa::VRPC {
namespace {

// The process's broker and what goes with it. One per process: a forked copy starts without one
// and never reaches the broker it inherited, which is the original's.
struct Registry {
    // Guards creating, publishing and reading the broker.
    std::recursive_mutex mutex;
    BrokerHolder published;
    // A broker that destroyBroker unpublished while a sender still held it. It no longer touches
    // another broker's flag or files, but it still maps two slots: a new broker waits for it.
    std::weak_ptr<BrokerBase> lingering;
    // The shutdown flag of the broker published last: what shutdownRequested() reports. Each
    // broker sets only its own flag, so a broker that outlives its unpublishing (a sender still
    // holds it) cannot end the channel of the broker made after it.
    std::mutex flagMutex;
    std::shared_ptr<std::atomic<bool>> currentFlag;
};

Registry& registry()
{
    return processWideObject<Registry>();
}
// The broker whose receiver runs on this thread (null elsewhere). Lets a handler's shutdown skip
// the join of its own thread without touching the thread object that another thread may be
// joining, and keeps a handler from destroying the broker that runs it.
thread_local const BrokerBase* t_receiverOf = nullptr;
std::atomic<uint64_t> g_watchedPid{0};

const char* roleName(Role role) { return role == Master ? "Master" : "Slave"; }

const char* waiterTag(uint64_t replyTo) { return replyTo != 0 ? "[waiter]" : "[none]"; }

std::chrono::steady_clock::time_point slotDeadline()
{
    return std::chrono::steady_clock::now() + channelTimeouts().slotWait;
}

// A fresh multi-megabyte buffer would otherwise take one page fault per 4 KiB while the payload
// is copied into it, which costs more than the copy itself; asking for huge pages first turns
// that into a few faults. The advice is a hint: where it is refused nothing changes.
void copyPayload(std::vector<uint8_t>& out, const uint8_t* from, size_t n)
{
    constexpr size_t kHuge = size_t(2) << 20;
    if (out.capacity() >= n) {
        out.assign(from, from + n);
        return;
    }
    out = {};
    out.reserve(n);
    if (n >= 2 * kHuge) {
        const auto begin = (reinterpret_cast<uintptr_t>(out.data()) + kHuge - 1) & ~(kHuge - 1);
        const auto end = (reinterpret_cast<uintptr_t>(out.data()) + n) & ~(kHuge - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    out.assign(from, from + n);
}

// Payloads from this size on are worth recycling: below it a fresh buffer costs little.
constexpr size_t kRecycledFrom = size_t(1) << 20;
// Enough for the frames a slave draws at once; more buffers would only keep memory.
constexpr size_t kIdlePayloads = 4;
// Frames of a clip being played or scrubbed come far more often than this.
constexpr auto kIdlePayloadLife = std::chrono::seconds(10);

// Waiter ids are opaque: starting from a random value makes a forged or stale id from the peer
// unlikely to name a live waiter, and the registry makes it harmless when it does not.
uint64_t randomWaiterBase()
{
    std::random_device rd;
    return (uint64_t(rd()) << 32 | rd()) & ~(uint64_t(1) << 63);
}

} // namespace

bool shutdownRequested()
{
    Registry& r = registry();
    std::lock_guard lock(r.flagMutex);
    return r.currentFlag && r.currentFlag->load(std::memory_order_acquire);
}
uint64_t watchedPid() { return g_watchedPid.load(std::memory_order_acquire); }
void setWatchedPid(uint64_t pid) { g_watchedPid.store(pid, std::memory_order_release); }

BrokerBase::BrokerBase(const std::string& baseName, Role role, MessageHandler handler)
    : role_(role), baseName_(baseName), shutdown_(std::make_shared<std::atomic<bool>>(false))
{
    const bool creator = role == Master;
    incoming_ = std::make_unique<Pump>(baseName + (role == Master ? "_s2m" : "_m2s"),
                                       SLOT_CAPACITY, creator);
    outgoing_ = std::make_unique<Pump>(baseName + (role == Master ? "_m2s" : "_s2m"),
                                       SLOT_CAPACITY, creator);
    handler_ = std::move(handler);
    nextWaiterId_ = randomWaiterBase();
    try {
        receiverThread_ = std::thread([this] { receiver(); });
        rpcTrace("BrokerBase ctor, [%s] basename = %s\n", roleName(role_), baseName_.c_str());
        if (role_ == Slave)
            watchdog_ = std::thread([this] { watchdogThread(); });
    } catch (...) {
        signalShutdown();
        joinReceiver();
        throw;
    }
}

BrokerBase::~BrokerBase()
{
    if (!owner_.isCurrent()) {
        // A forked copy: the threads and the channel are the original process's.
        forgetThreadOfOtherProcess(receiverThread_);
        forgetThreadOfOtherProcess(watchdog_);
        return;
    }
    rpcTrace("BrokerBase dtor, basename = %s\n", baseName_.c_str());
    signalShutdown();
    joinReceiver();
    joinWatchdog();
    {
        std::lock_guard lock(joinMutex_);
        // Only reachable when the last owner let go on the receiver thread itself.
        if (receiverThread_.joinable())
            receiverThread_.detach();
    }
    handler_ = nullptr;
    outgoing_.reset();
    incoming_.reset();
}

void BrokerBase::signalShutdown()
{
    // A forked copy must not end the original's channel: the shutdown bytes live in memory that
    // both processes map.
    if (!owner_.isCurrent())
        return;
    shutdown_->store(true, std::memory_order_seq_cst);
    for (Pump* pump : {incoming_.get(), outgoing_.get()}) {
        if (!pump)
            continue;
        PumpHeader* h = pump->header();
        SlotSemaphore::setShutdownByte(&h->shutdown);
        SlotSemaphore::post(&h->s_full);
        SlotSemaphore::post(&h->s_empty);
        SlotSemaphore::wakeAll(&h->s_full);
        SlotSemaphore::wakeAll(&h->s_empty);
    }
    {
        // Every local synchronous sender wakes now, not at the end of its poll slice. Each one
        // re-checks the flag under its own mutex, so taking it here makes the wake-up certain.
        std::lock_guard lock(waitersMutex_);
        for (auto& [id, waiter] : waiters_) {
            std::lock_guard wl(waiter->mutex);
            waiter->condition.notify_all();
        }
    }
    {
        std::lock_guard lock(watchdogMutex_);
        watchdogWake_.notify_all();
    }
}

void BrokerBase::shutdown()
{
    if (!owner_.isCurrent())
        return;
    rpcTrace("BrokerBase dtor, basename = %s\n", baseName_.c_str());
    signalShutdown();
    joinReceiver();
}

void BrokerBase::refuseInForkedCopy() const
{
    // The slots are shared with the original process, whose child would take the message and
    // whose receiver would get the reply: a copy that wrote here would break both.
    if (!owner_.isCurrent())
        throw std::runtime_error("the channel belongs to the process that opened it, not to this forked copy");
}

void BrokerBase::joinReceiver()
{
    // Checked before the lock: another thread may hold it while it joins this very thread.
    if (t_receiverOf == this)
        return;
    std::lock_guard lock(joinMutex_);
    if (receiverThread_.joinable())
        receiverThread_.join();
}

void BrokerBase::joinWatchdog()
{
    std::lock_guard lock(joinMutex_);
    if (watchdog_.joinable() && watchdog_.get_id() != std::this_thread::get_id())
        watchdog_.join();
}

BrokerBase::SlotTake BrokerBase::takeOutgoingSlot(std::chrono::steady_clock::time_point requestEnd,
                                                   const std::function<bool()>& cancelled)
{
    if (stopped())
        return SlotTake::Ended;
    PumpHeader* h = outgoing_->header();
    const auto slotEnd = slotDeadline();
    WaitResult r = WaitResult::TimedOut;
    for (;;) {
        // A request's own deadline may be shorter than the slot's; a sender that may give up
        // also looks at its host while a stopped peer keeps the slot.
        auto until = std::min(slotEnd, requestEnd);
        if (cancelled)
            until = std::min(until, std::chrono::steady_clock::now() + kCancelPoll);
        r = SlotSemaphore::wait(&h->s_empty, &h->shutdown, until);
        if (r != WaitResult::TimedOut)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= slotEnd)
            break;
        if (now >= requestEnd)
            return SlotTake::RequestTimedOut;
        if (cancelled && cancelled())
            return SlotTake::GivenUp;
    }
    if (r == WaitResult::TimedOut) {
        rpcError("Writer: s_empty.timed_wait() failed");
        signalShutdown();
        return SlotTake::Ended;
    }
    // A unit posted by a shutdown can be taken like a real one: the byte tells them apart.
    if (r == WaitResult::Shutdown || SlotSemaphore::shutdownByteSet(&h->shutdown)) {
        signalShutdown();
        return SlotTake::Ended;
    }
    return stopped() ? SlotTake::Ended : SlotTake::Taken;
}

void BrokerBase::writeAndPost(uint32_t type, uint64_t reply_to, uint64_t waiter, int32_t xlen,
                              const PayloadWriter& write)
{
    PumpHeader* h = outgoing_->header();
    if (xlen > 0) {
        try {
            write(outgoing_->payload());
        } catch (...) {
            // Nothing was posted: the slot goes back to the next sender.
            SlotSemaphore::post(&h->s_empty);
            throw;
        }
    }
    h->type = int32_t(type);
    h->reply_to = reply_to;
    h->waiter = waiter;
    h->size = xlen;
    SlotSemaphore::post(&h->s_full);
}

void BrokerBase::send_message_async(uint32_t type, uint64_t reply_to, const void* extra,
                                    int32_t xlen)
{
    const std::string_view name = messageTypeName(int32_t(type));
    rpcTrace("BrokerBase::send_message_async() : type = %d [%.*s] (%d bytes), %s\n", int(type),
             int(name.size()), name.data(), xlen, waiterTag(reply_to));
    refuseInForkedCopy();
    if (xlen > MAX_PAYLOAD)
        throw std::runtime_error("send_message_async -- too big data");
    if (extra == nullptr && xlen > 0) {
        rpcLog("send_message_async( %d ) - extra is NULL, xlen = %d\n", int(type), xlen);
        throw std::runtime_error("send_message_async() - extra is NULL");
    }
    if (takeOutgoingSlot(std::chrono::steady_clock::time_point::max(), {}) != SlotTake::Taken) {
        rpcTrace("BrokerBase::send_message_async() : shutdown\n");
        return;
    }
    writeAndPost(type, reply_to, 0, xlen,
                 [&](uint8_t* payload) { std::memcpy(payload, extra, size_t(xlen)); });
}

void BrokerBase::send_message_sync(uint32_t type, uint64_t reply_to, const void* extra,
                                   int32_t xlen, Message& reply, int32_t seconds)
{
    send_message_sync(type, reply_to, extra, xlen, reply,
                      std::chrono::milliseconds(int64_t(seconds > 0 ? seconds : 0) * 1000));
}

void BrokerBase::send_message_sync(uint32_t type, uint64_t reply_to, const void* extra,
                                   int32_t xlen, Message& reply,
                                   std::chrono::milliseconds deadline,
                                   const std::function<bool()>& cancelled)
{
    const std::string_view name = messageTypeName(int32_t(type));
    rpcTrace("BrokerBase::send_message_sync() : type = %d [%.*s] (%d bytes), %s\n", int(type),
             int(name.size()), name.data(), xlen, waiterTag(reply_to));
    if (xlen > MAX_PAYLOAD)
        throw std::runtime_error("send_message_sync -- too big data");
    if (extra == nullptr && xlen > 0) {
        rpcLog("send_message_sync( %d ) - extra is NULL, xlen = %d\n", int(type), xlen);
        throw std::runtime_error("send_message_sync() - extra is NULL");
    }
    sendSync(type, reply_to, xlen,
             [&](uint8_t* payload) { std::memcpy(payload, extra, size_t(xlen)); }, nullptr, reply,
             deadline, cancelled);
}

void BrokerBase::send_request(uint32_t type, int32_t xlen, const PayloadWriter& write,
                              const ReplyReader& read, Message& reply,
                              std::chrono::milliseconds deadline,
                              const std::function<bool()>& cancelled)
{
    const std::string_view name = messageTypeName(int32_t(type));
    rpcTrace("BrokerBase::send_message_sync() : type = %d [%.*s] (%d bytes), %s\n", int(type),
             int(name.size()), name.data(), xlen, waiterTag(0));
    if (xlen > MAX_PAYLOAD)
        throw std::runtime_error("send_message_sync -- too big data");
    if (!write && xlen > 0) {
        rpcLog("send_message_sync( %d ) - extra is NULL, xlen = %d\n", int(type), xlen);
        throw std::runtime_error("send_message_sync() - extra is NULL");
    }
    sendSync(type, 0, xlen, write, read ? &read : nullptr, reply, deadline, cancelled);
}

void BrokerBase::sendSync(uint32_t type, uint64_t reply_to, int32_t xlen,
                          const PayloadWriter& write, const ReplyReader* read, Message& reply,
                          std::chrono::milliseconds deadline,
                          const std::function<bool()>& cancelled)
{
    refuseInForkedCopy();
    if (t_receiverOf == this) {
        // Its reply could only be delivered by this very thread: it would wait forever.
        rpcLog("send_message_sync( %d ) - called from a message handler, not sent\n", int(type));
        reply = Message{};
        return;
    }

    Waiter waiter;
    waiter.reader = read;
    uint64_t id;
    {
        // Registered before the request is written, so that the fastest reply finds it.
        std::lock_guard lock(waitersMutex_);
        do
            id = ++nextWaiterId_;
        while (id == 0 || waiters_.count(id));
        waiters_.emplace(id, &waiter);
    }
    auto unregister = [&] {
        std::lock_guard lock(waitersMutex_);
        waiters_.erase(id);
    };

    using Clock = std::chrono::steady_clock;
    const auto end = deadline.count() > 0 ? Clock::now() + deadline : Clock::time_point::max();
    const SlotTake take = takeOutgoingSlot(end, cancelled);
    bool timedOut = take == SlotTake::RequestTimedOut;
    bool gaveUp = take == SlotTake::GivenUp;
    if (take == SlotTake::Ended)
        rpcTrace("BrokerBase::send_message_sync() : shutdown\n");
    if (take == SlotTake::Taken) {
        try {
            writeAndPost(type, reply_to, id, xlen, write);
        } catch (...) {
            unregister();
            throw;
        }
        std::unique_lock lock(waiter.mutex);
        auto done = [&] { return waiter.ready || stopped(); };
        // Without a way to give up, the wait only needs to wake for the deadline; a sender that
        // may give up looks at its host often enough that a cancel feels immediate.
        const auto slice = cancelled ? std::chrono::milliseconds(kCancelPoll) : channelTimeouts().syncPoll;
        while (!done()) {
            const auto now = Clock::now();
            if (now >= end) {
                timedOut = true;
                break;
            }
            if (cancelled) {
                // The host's own function: not called with the lock the receiver needs.
                lock.unlock();
                gaveUp = cancelled();
                lock.lock();
                if (gaveUp && !waiter.ready)
                    break;
                gaveUp = false;
            }
            waiter.condition.wait_until(lock, end - now > slice ? now + slice : end);
        }
    }
    if (timedOut) {
        rpcError("send_message_sync() timeout (%d seconds), msg %d",
                 int(std::chrono::duration_cast<std::chrono::seconds>(deadline).count()),
                 int(type));
        rpcTrace("BrokerBase dtor, basename = %s\n", baseName_.c_str());
        // Only signalled, not joined: the receiver may be about to take this waiter's mutex.
        signalShutdown();
    }
    if (gaveUp)
        rpcTrace("BrokerBase::send_message_sync() : msg %d given up by the sender\n", int(type));
    // Once out of the registry the receiver can no longer reach the waiter: reading it needs no
    // lock, and a reply that arrived meanwhile is still returned.
    unregister();
    // A reply being delivered right now holds the waiter's mutex (its reader may still be
    // writing into the sender's memory): wait for it before leaving.
    std::lock_guard delivered(waiter.mutex);
    reply = std::move(waiter.message);
    if (!waiter.ready)
        reply = Message{};
}

void BrokerBase::deliverReply(Message& message, const uint8_t* payload)
{
    std::unique_lock registry(waitersMutex_);
    auto it = waiters_.find(message.reply_to);
    if (it == waiters_.end()) {
        rpcLog("BrokerBase::receiver() : reply to an unknown waiter %llu (type %d) dropped\n",
               static_cast<unsigned long long>(message.reply_to), message.type);
        return;
    }
    Waiter* waiter = it->second;
    // One reply per waiter: a duplicate finds nothing.
    waiters_.erase(it);
    // Taken before the registry is let go: the sender cannot leave (and destroy the waiter)
    // before it has this mutex, so the copy or the reader below may run without the registry
    // lock, which other senders need.
    std::lock_guard wl(waiter->mutex);
    registry.unlock();
    if (waiter->reader) {
        try {
            (*waiter->reader)(message, payload);
        } catch (const std::exception& e) {
            rpcLog("BrokerBase::receiver() : reading the reply failed: %s\n", e.what());
        } catch (...) {
            rpcLog("BrokerBase::receiver() : reading the reply failed\n");
        }
    } else if (message.size > 0) {
        copyPayload(message.data, payload, size_t(message.size));
    }
    waiter->message = std::move(message);
    waiter->ready = true;
    waiter->condition.notify_one();
    rpcTrace("BrokerBase::receiver() : reply received\n");
}

void BrokerBase::receiver()
{
    t_receiverOf = this;
    PumpHeader* h = incoming_->header();
    try {
        if (stopped())
            return;
        for (;;) {
            while (!stopped() && !SlotSemaphore::shutdownByteSet(&h->shutdown)) {
                if (SlotSemaphore::wait(&h->s_full, &h->shutdown, slotDeadline()) ==
                    WaitResult::Acquired)
                    break;
            }
            if (SlotSemaphore::shutdownByteSet(&h->shutdown)) {
                rpcTrace("Pump::Reader(): shutdown encountered\n");
                signalShutdown();
            }
            if (stopped()) {
                rpcTrace("BrokerBase::receiver() : shutdown\n");
                SlotSemaphore::post(&h->s_empty);
                return;
            }

            Message message;
            message.reply_to = h->reply_to;
            message.waiter = h->waiter;
            message.size = h->size;
            message.type = h->type;
            if (message.size > incoming_->payloadCapacity()) {
                // Never read past the mapping on the peer's word.
                rpcLog("BrokerBase::receiver() : size %d exceeds the slot, channel closed\n",
                       message.size);
                signalShutdown();
                return;
            }
            if (role_ == Master && !namesReleased_) {
                // The slave maps both slots before it sends anything, so from its first message
                // on the names only serve someone who wants to forge, truncate or leak them.
                incoming_->releaseName();
                outgoing_->releaseName();
                namesReleased_ = true;
            }

            const std::string_view name = messageTypeName(message.type);
            rpcTrace("BrokerBase::receiver() : type = %d [%.*s] (%d bytes), %s\n", message.type,
                     int(name.size()), name.data(), message.size, waiterTag(message.reply_to));

            if (message.reply_to != 0) {
                deliverReply(message, incoming_->payload());
            } else {
                copyIncoming(message, incoming_->payload());
                rpcTrace("BrokerBase::receiver() : dispatching...\n");
                try {
                    if (!handler_)
                        throw std::bad_function_call();
                    handler_(message);
                } catch (const std::exception& e) {
                    rpcLog("BrokerBase::receiver() : handler failed on type %d: %s\n",
                           message.type, e.what());
                    if (role_ == Slave)
                        signalShutdown();
                } catch (...) {
                    rpcLog("BrokerBase::receiver() : handler failed on type %d\n", message.type);
                    if (role_ == Slave)
                        signalShutdown();
                }
            }
            message = Message{};
            SlotSemaphore::post(&h->s_empty);
            if (stopped())
                return;
        }
    } catch (const std::exception& e) {
        rpcLog("BrokerBase::receiver() : %s, channel closed\n", e.what());
        signalShutdown();
    } catch (...) {
        rpcLog("BrokerBase::receiver() : unknown error, channel closed\n");
        signalShutdown();
    }
}

void BrokerBase::copyIncoming(Message& message, const uint8_t* payload)
{
    if (message.size <= 0)
        return;
    const size_t n = size_t(message.size);
    if (n >= kRecycledFrom) {
        // The smallest buffer that fits, so that a small frame does not take a 4K one.
        std::lock_guard lock(idleMutex_);
        auto best = idlePayloads_.end();
        for (auto it = idlePayloads_.begin(); it != idlePayloads_.end(); ++it)
            if (it->buffer.capacity() >= n &&
                (best == idlePayloads_.end() || it->buffer.capacity() < best->buffer.capacity()))
                best = it;
        if (best != idlePayloads_.end()) {
            message.data = std::move(best->buffer);
            idlePayloads_.erase(best);
        }
    }
    copyPayload(message.data, payload, n);
}

void BrokerBase::recyclePayload(std::vector<uint8_t>&& buffer)
{
    std::vector<uint8_t> dropped; // freed outside the lock
    {
        std::lock_guard lock(idleMutex_);
        if (buffer.capacity() < kRecycledFrom)
            return;
        if (idlePayloads_.size() >= kIdlePayloads) {
            // The oldest goes: the newest is the likeliest to fit the next frame.
            dropped = std::move(idlePayloads_.front().buffer);
            idlePayloads_.erase(idlePayloads_.begin());
        }
        buffer.clear();
        idlePayloads_.push_back({std::move(buffer), std::chrono::steady_clock::now()});
    }
}

void BrokerBase::trimIdlePayloads()
{
    std::vector<IdlePayload> expired;
    {
        std::lock_guard lock(idleMutex_);
        const auto now = std::chrono::steady_clock::now();
        auto keep = std::stable_partition(idlePayloads_.begin(), idlePayloads_.end(),
                                          [&](const IdlePayload& p) {
                                              return now - p.since < kIdlePayloadLife;
                                          });
        std::move(keep, idlePayloads_.end(), std::back_inserter(expired));
        idlePayloads_.erase(keep, idlePayloads_.end());
    }
}

size_t BrokerBase::idlePayloadBytes()
{
    std::lock_guard lock(idleMutex_);
    size_t bytes = 0;
    for (const IdlePayload& p : idlePayloads_)
        bytes += p.buffer.capacity();
    return bytes;
}

void BrokerBase::watchdogThread()
{
    // The shutdown bytes are looked at often: while a handler blocks (the About box), the
    // receiver cannot see the master end the channel, yet the child's main loop must.
    constexpr auto kByteCheck = std::chrono::milliseconds(100);
    try {
        ProcessWatch master;
        auto nextProcessCheck = std::chrono::steady_clock::now() + channelTimeouts().watchdogPeriod;
        for (;;) {
            {
                std::unique_lock lock(watchdogMutex_);
                watchdogWake_.wait_for(lock, std::min<std::chrono::milliseconds>(
                                                 kByteCheck, channelTimeouts().watchdogPeriod),
                                       [this] { return stopped(); });
            }
            if (stopped())
                return;
            if (SlotSemaphore::shutdownByteSet(&incoming_->header()->shutdown) ||
                SlotSemaphore::shutdownByteSet(&outgoing_->header()->shutdown)) {
                signalShutdown();
                return;
            }
            if (std::chrono::steady_clock::now() < nextProcessCheck)
                continue;
            trimIdlePayloads();
            nextProcessCheck = std::chrono::steady_clock::now() + channelTimeouts().watchdogPeriod;
            if (master.gone(watchedPid())) {
                rpcTrace("BrokerBase dtor, basename = %s\n", baseName_.c_str());
                signalShutdown();
                return;
            }
        }
    } catch (...) {
        signalShutdown();
    }
}

// ---- the process's broker -------------------------------------------------------------------

namespace {
constexpr auto kLetGoWait = std::chrono::seconds(5);

// Waits up to kLetGoWait for the other holders of broker to let go; true when they did.
bool waitForOtherHolders(const BrokerHolder& broker)
{
    const auto end = std::chrono::steady_clock::now() + kLetGoWait;
    while (broker.use_count() > 1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return broker.use_count() <= 1;
}
} // namespace

std::recursive_mutex& brokerMutex()
{
    return registry().mutex;
}

BrokerHolder createBroker(const std::string& baseName, Role role, MessageHandler handler)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.published)
        throw std::logic_error("createBroker: a broker exists already");
    if (BrokerHolder old = r.lingering.lock()) {
        if (!waitForOtherHolders(old))
            throw std::runtime_error("createBroker: the previous channel is still in use");
    }
    auto broker = std::make_shared<BrokerBase>(baseName, role, std::move(handler));
    {
        // The process now reports the state of its published broker.
        std::lock_guard flagLock(r.flagMutex);
        r.currentFlag = broker->shutdown_;
    }
    broker->outgoing().header()->writer_pid = processHandleFromPid(currentProcessId());
    if (role == Slave && watchedPid() == 0)
        setWatchedPid(broker->incoming().header()->writer_pid);
    r.published = broker;
    return broker;
}

BrokerHolder getBroker()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.published;
}

void destroyBroker()
{
    if (t_receiverOf != nullptr) {
        // Destroying here would free the broker under the receiver loop that called the
        // handler. End the channel instead; the owner's own destroyBroker frees it later.
        rpcLog("destroyBroker: called from a message handler, channel shut down only\n");
        if (BrokerHolder broker = getBroker())
            broker->shutdown();
        return;
    }
    BrokerHolder broker;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        broker = std::move(r.published);
    }
    if (!broker)
        return;
    broker->shutdown();
    // Senders that took the broker before it was unpublished return at once now that the flag
    // is set; give them a moment so that the files are gone when this returns.
    if (!waitForOtherHolders(broker)) {
        rpcLog("destroyBroker: broker still in use, released by its last user\n");
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.lingering = broker;
    }
    broker.reset();
}

void send_message_async(const BrokerHolder& broker, uint32_t type, uint64_t reply_to,
                        const void* extra, int32_t xlen)
{
    if (!broker) {
        rpcLog("send_message_async( %d, %d, %p, %d ) - p is NULL\n", int(type), int(reply_to),
               extra, xlen);
        throw std::runtime_error("send_message_async() - p is NULL");
    }
    broker->send_message_async(type, reply_to, extra, xlen);
}

void send_message_sync(const BrokerHolder& broker, uint32_t type, uint64_t reply_to,
                       const void* extra, int32_t xlen, Message& reply,
                       std::chrono::milliseconds deadline, const std::function<bool()>& cancelled)
{
    if (!broker) {
        rpcLog("send_message_sync( %d, %d, %p, %d ) - p is NULL\n", int(type), int(reply_to),
               extra, xlen);
        throw std::runtime_error("send_message_sync() - p is NULL");
    }
    broker->send_message_sync(type, reply_to, extra, xlen, reply, deadline, cancelled);
}

void send_message_sync(const BrokerHolder& broker, uint32_t type, uint64_t reply_to,
                       const void* extra, int32_t xlen, Message& reply, int32_t seconds)
{
    send_message_sync(broker, type, reply_to, extra, xlen, reply,
                      std::chrono::milliseconds(int64_t(seconds > 0 ? seconds : 0) * 1000));
}

void send_request(const BrokerHolder& broker, uint32_t type, int32_t xlen,
                  const PayloadWriter& write, const ReplyReader& read, Message& reply,
                  std::chrono::milliseconds deadline, const std::function<bool()>& cancelled)
{
    if (!broker) {
        rpcLog("send_message_sync( %d, 0, %p, %d ) - p is NULL\n", int(type),
               static_cast<const void*>(&write), xlen);
        throw std::runtime_error("send_message_sync() - p is NULL");
    }
    broker->send_request(type, xlen, write, read, reply, deadline, cancelled);
}

} // namespace Pelqa::VRPC
