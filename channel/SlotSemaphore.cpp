#include "channel/SlotSemaphore.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef PELQA_TSAN
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace Pelqa::VRPC::SlotSemaphore {
namespace {

// The hand-over of a slot between two threads of this process often runs through the other
// process (our post of s_full, the peer's post of s_empty, our next wait on s_empty), which
// ThreadSanitizer cannot see. Both counts of a header share one 8-byte word pair, so its start
// names the slot; releasing and acquiring it tells the sanitizer what the header words order.
void annotateRelease([[maybe_unused]] uint32_t* count)
{
#ifdef PELQA_TSAN
    __tsan_release(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(count) & ~uintptr_t(7)));
#endif
}

void annotateAcquire([[maybe_unused]] uint32_t* count)
{
#ifdef PELQA_TSAN
    __tsan_acquire(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(count) & ~uintptr_t(7)));
#endif
}

static_assert(std::atomic_ref<uint32_t>::is_always_lock_free);
static_assert(std::atomic_ref<uint8_t>::is_always_lock_free);
static_assert(std::atomic_ref<uint32_t>::required_alignment == alignof(uint32_t));

// Shared (not FUTEX_PRIVATE) operations: the word lives in a file mapped by two processes,
// so the kernel must key the futex on the page, not on this process's address.
long futexWait(uint32_t* word, uint32_t expected, const timespec* relative)
{
    return ::syscall(SYS_futex, word, FUTEX_WAIT, expected, relative, nullptr, 0);
}

void futexWake(uint32_t* word, int count)
{
    ::syscall(SYS_futex, word, FUTEX_WAKE, count, nullptr, nullptr, 0);
}

} // namespace

uint32_t load(const uint32_t* count)
{
    return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(count)).load(std::memory_order_acquire);
}

void store(uint32_t* count, uint32_t value)
{
    std::atomic_ref<uint32_t>(*count).store(value, std::memory_order_release);
}

void setShutdownByte(uint8_t* shutdownByte)
{
    // seq_cst: must be visible before the posts that follow, which are what wake the waiters
    // that will then read it.
    std::atomic_ref<uint8_t>(*shutdownByte).store(1, std::memory_order_seq_cst);
}

bool shutdownByteSet(const uint8_t* shutdownByte)
{
    return std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(shutdownByte))
               .load(std::memory_order_seq_cst) != 0;
}

void post(uint32_t* count)
{
    // Release side of the slot hand-over: publishes the header fields and payload written by the
    // slot's owner to whoever takes the count next (the successful exchange in wait()). seq_cst
    // keeps it ordered after a shutdown byte stored just before.
    annotateRelease(count);
    std::atomic_ref<uint32_t>(*count).fetch_add(1, std::memory_order_seq_cst);
    futexWake(count, 1);
}

void wakeAll(uint32_t* count) { futexWake(count, INT_MAX); }

WaitResult wait(uint32_t* count, const uint8_t* shutdownByte,
                std::chrono::steady_clock::time_point deadline)
{
    std::atomic_ref<uint32_t> c(*count);
    for (;;) {
        if (shutdownByteSet(shutdownByte))
            return WaitResult::Shutdown;
        uint32_t value = c.load(std::memory_order_seq_cst);
        while (value > 0) {
            // Acquire side, pairing with post(): the slot's contents are ours now. A unit posted
            // by a shutdown may be taken too; callers check the shutdown byte after this.
            if (c.compare_exchange_weak(value, value - 1, std::memory_order_seq_cst)) {
                annotateAcquire(count);
                return WaitResult::Acquired;
            }
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return WaitResult::TimedOut;
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        timespec ts;
        ts.tv_sec = time_t(left.count() / 1000000000);
        ts.tv_nsec = long(left.count() % 1000000000);
        // The kernel re-checks the word against 0 atomically with going to sleep, so a post
        // between our load and this call makes it return at once (EAGAIN). A shutdown sets its
        // byte before posting and waking everybody, so a woken sleeper sees it on the next round.
        // The relative timeout runs on CLOCK_MONOTONIC.
        futexWait(count, 0, &ts);
    }
}

} // namespace Pelqa::VRPC::SlotSemaphore
