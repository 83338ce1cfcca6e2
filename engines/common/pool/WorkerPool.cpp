#include "engines/common/pool/WorkerPool.h"

#include "engines/common/pool/ThreadHooks.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace Pelqa {

namespace {

constexpr int32_t kMostWorkers = 16;

} // namespace

int32_t chooseWorkerCount(const char* environmentValue, unsigned usableCpus)
{
    if (environmentValue && *environmentValue) {
        char* end = nullptr;
        const long value = std::strtol(environmentValue, &end, 10);
        if (*end == '\0' && value >= 1 && value <= kMostWorkers)
            return int32_t(value);
    }
    // An unknown count (0) still gets one worker, which makes progress.
    return int32_t(std::clamp<unsigned>(usableCpus, 1, kMostWorkers));
}

void WorkerPool::invokeRange(const GroupSlot& group, int32_t piece)
{
    const uint64_t from = group.first + uint64_t(piece) * group.chunk;
    (*static_cast<const RangeFunction*>(group.context))(uint32_t(from), uint32_t(from + group.chunk));
}

void WorkerPool::invokeSame(const GroupSlot& group, int32_t)
{
    (*static_cast<const Task*>(group.context))();
}

void WorkerPool::invokeEach(const GroupSlot& group, int32_t piece)
{
    static_cast<const Task*>(group.context)[piece]();
}

WorkerPool::WorkerPool(int32_t workers)
    : m_workerCount(std::max<int32_t>(1, workers))
    , m_groups(new GroupSlot[kGroupSlots])
{
    m_threads.reserve(size_t(m_workerCount));
    for (int32_t i = 0; i < m_workerCount; ++i) {
        try {
            m_threads.emplace_back([this, i] { workerMain(i); });
        } catch (const std::system_error&) {
            // Fewer workers only cost speed: callers help with their own queued pieces, so the
            // work still gets done even with none.
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::stop()
{
    std::call_once(m_stopOnce, [this] {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_workCondition.notify_all();
        for (std::thread& thread : m_threads) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else if (thread.joinable())
                thread.join();
        }
    });
}

void WorkerPool::workerMain(int32_t index) noexcept
{
    char name[16];
    std::snprintf(name, sizeof name, "JobsPool #%02d", int(index));
    pthread_setname_np(pthread_self(), name);
    threadBeginHook(this);
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_workCondition.wait(lock, [this] { return m_stop || m_queueHead >= 0; });
        // Pieces still queued are left to the callers, who wait for them and run them.
        if (m_stop)
            break;
        const int32_t group = m_queueHead;
        const int32_t piece = takePiece(group);
        lock.unlock();
        runPiece(group, piece);
    }
    threadEndHook(this);
}

int32_t WorkerPool::claimGroup()
{
    for (int32_t tries = 1;; ++tries) {
        int32_t slot = m_groupCursor.load(std::memory_order_relaxed);
        // The cursor only spreads callers over the ring; the in-use flag alone decides
        // who owns a slot, so two callers that land on the same slot after a wrap-around
        // cannot both take it.
        if (!m_groupCursor.compare_exchange_weak(slot, (slot + 1) % kGroupSlots,
                                                 std::memory_order_relaxed))
            continue;
        bool expected = false;
        // Acquire pairs with the release in waitAndHelp() that frees the slot, so the
        // previous owner's last use of the slot happens before our writes to it. Nobody else
        // touches a free slot, and the first piece that could read its fields is handed out
        // under the mutex after submit() queued it there, so they need no lock.
        if (m_groups[slot].inUse.compare_exchange_strong(expected, true,
                                                         std::memory_order_acquire))
            return slot;
        if (tries % kGroupSlots == 0)
            std::this_thread::yield();
    }
}

void WorkerPool::submit(int32_t group)
{
    GroupSlot& slot = m_groups[group];
    slot.taken = 0;
    slot.pending = slot.queued;
    slot.error = nullptr;
    slot.next = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        slot.previous = m_queueTail;
        if (m_queueTail >= 0)
            m_groups[m_queueTail].next = group;
        else
            m_queueHead = group;
        m_queueTail = group;
    }
    // One worker per queued piece; more would only find nothing to take.
    if (slot.queued >= m_workerCount)
        m_workCondition.notify_all();
    else
        for (int32_t k = 0; k < slot.queued; ++k)
            m_workCondition.notify_one();
}

// Under m_mutex; the group has a piece left to hand out.
int32_t WorkerPool::takePiece(int32_t group)
{
    GroupSlot& slot = m_groups[group];
    const int32_t piece = slot.taken++;
    if (slot.taken == slot.queued)
        unqueue(group);
    return piece;
}

// Under m_mutex.
void WorkerPool::unqueue(int32_t group)
{
    GroupSlot& slot = m_groups[group];
    if (slot.previous >= 0)
        m_groups[slot.previous].next = slot.next;
    else
        m_queueHead = slot.next;
    if (slot.next >= 0)
        m_groups[slot.next].previous = slot.previous;
    else
        m_queueTail = slot.previous;
    slot.previous = slot.next = -1;
}

void WorkerPool::runPiece(int32_t group, int32_t piece) noexcept
{
    GroupSlot& slot = m_groups[group];
    try {
        slot.invoke(slot, piece);
    } catch (...) {
        recordError(group, std::current_exception());
    }
    bool groupDone;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        groupDone = --slot.pending == 0;
    }
    // Only the group's own caller waits for it, so nobody needs waking before then.
    if (groupDone)
        m_finishedCondition.notify_all();
}

void WorkerPool::recordError(int32_t group, std::exception_ptr error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_groups[group].error)
        m_groups[group].error = std::move(error);
}

void WorkerPool::waitAndHelp(int32_t group)
{
    GroupSlot& slot = m_groups[group];
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (slot.pending == 0)
            break;
        // Only this call's own pieces: see the thread rules in the header.
        if (slot.taken < slot.queued) {
            const int32_t piece = takePiece(group);
            lock.unlock();
            runPiece(group, piece);
            lock.lock();
            continue;
        }
        // Every unfinished piece of the group is running somewhere.
        m_finishedCondition.wait(lock, [&] { return slot.pending == 0; });
    }
    std::exception_ptr error = std::move(slot.error);
    slot.error = nullptr;
    lock.unlock();
    slot.inUse.store(false, std::memory_order_release);
    if (error)
        std::rethrow_exception(error);
}

void WorkerPool::parallelFor(uint32_t first, uint32_t last, const RangeFunction& fn,
                             uint32_t minChunk, uint32_t maxThreads)
{
    if (first > last)
        throw std::invalid_argument("JobsPool::parallelFor: first > last");
    const uint64_t length = uint64_t(last) - first;
    const uint64_t chunkMin = std::max<uint32_t>(minChunk, 1);
    if (length <= chunkMin) {
        fn(first, last);
        return;
    }
    const uint64_t threads =
        maxThreads == 0 ? uint64_t(m_workerCount) : std::min<uint64_t>(m_workerCount, maxThreads);
    const uint64_t parts = std::min(threads, chunkMin < 2 ? length : length / chunkMin);
    const uint64_t chunk = std::max<uint64_t>(1, (length + parts - 1) / parts);
    const uint64_t chunks = (length + chunk - 1) / chunk;
    if (chunks == 1) {
        fn(first, last);
        return;
    }
    const int32_t group = claimGroup();
    GroupSlot& slot = m_groups[group];
    slot.invoke = invokeRange;
    slot.context = &fn;
    slot.first = first;
    slot.chunk = uint32_t(chunk);
    slot.queued = int32_t(chunks - 1);
    submit(group);
    try {
        fn(uint32_t(first + (chunks - 1) * chunk), last);
    } catch (...) {
        recordError(group, std::current_exception());
    }
    waitAndHelp(group);
}

void WorkerPool::runParallel(int32_t threads, const Task& fn)
{
    // A negative count is a caller's mistake; running once is the least surprising answer.
    const int32_t runs = threads == 0 ? m_workerCount : std::clamp(threads, 1, m_workerCount);
    if (runs == 1) {
        fn();
        return;
    }
    const int32_t group = claimGroup();
    GroupSlot& slot = m_groups[group];
    slot.invoke = invokeSame;
    slot.context = &fn;
    slot.queued = runs - 1;
    submit(group);
    try {
        fn();
    } catch (...) {
        recordError(group, std::current_exception());
    }
    waitAndHelp(group);
}

void WorkerPool::runTasks(const Task* tasks, int32_t n)
{
    if (n <= 0)
        return;
    if (n == 1) {
        tasks[0]();
        return;
    }
    const int32_t group = claimGroup();
    GroupSlot& slot = m_groups[group];
    slot.invoke = invokeEach;
    slot.context = tasks;
    slot.queued = n - 1;
    submit(group);
    try {
        tasks[n - 1]();
    } catch (...) {
        recordError(group, std::current_exception());
    }
    waitAndHelp(group);
}

} // namespace Pelqa
