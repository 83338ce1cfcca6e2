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

void invokeRange(const void* context, uint32_t from, uint32_t to)
{
    (*static_cast<const WorkerPool::RangeFunction*>(context))(from, to);
}

void invokeTask(const void* context, uint32_t, uint32_t)
{
    (*static_cast<const WorkerPool::Task*>(context))();
}

constexpr int32_t kMostWorkers = 16;

} // namespace

int32_t chooseWorkerCount(const char* environmentValue, unsigned hardwareThreads)
{
    if (environmentValue && *environmentValue) {
        char* end = nullptr;
        const long value = std::strtol(environmentValue, &end, 10);
        if (*end == '\0' && value >= 1 && value <= kMostWorkers)
            return int32_t(value);
    }
    // Some containers report 0 hardware threads; one worker still makes progress.
    return int32_t(std::clamp<unsigned>(hardwareThreads, 1, kMostWorkers));
}

WorkerPool::WorkerPool(int32_t workers)
    : m_workerCount(std::max<int32_t>(1, workers))
    , m_tasks(new TaskSlot[kTaskSlots])
    , m_groups(new GroupSlot[kGroupSlots])
{
    m_threads.reserve(size_t(m_workerCount));
    for (int32_t i = 0; i < m_workerCount; ++i) {
        try {
            m_threads.emplace_back([this, i] { workerMain(i); });
        } catch (const std::system_error&) {
            // Fewer workers only cost speed: callers help with every queued task, so the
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
        // Waiting callers must wake up to run what the workers leave in the ring.
        m_finishedCondition.notify_all();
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
        m_workCondition.wait(lock, [this] { return m_stop || m_count > 0; });
        if (m_stop)
            break;
        const TaskSlot task = m_tasks[m_head];
        m_head = (m_head + 1) % kTaskSlots;
        --m_count;
        lock.unlock();
        runOne(task);
    }
    threadEndHook(this);
}

int32_t WorkerPool::claimGroup(int32_t pending)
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
        // previous owner's last use of the slot happens before our writes below. Nobody
        // else touches a free slot, and the first task that could read these fields is
        // queued under the mutex after them, so they need no lock.
        if (m_groups[slot].inUse.compare_exchange_strong(expected, true,
                                                         std::memory_order_acquire)) {
            m_groups[slot].pending = pending;
            m_groups[slot].error = nullptr;
            return slot;
        }
        if (tries % kGroupSlots == 0)
            std::this_thread::yield();
    }
}

void WorkerPool::submit(const TaskSlot& task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stop && m_count < kMaxQueued) {
            m_tasks[(m_head + m_count) % kTaskSlots] = task;
            ++m_count;
            m_workCondition.notify_one();
            return;
        }
    }
    // A full ring or a stopped pool: do the piece here. Waiting for space could wait
    // forever when every worker is itself a nested caller waiting for space.
    runOne(task);
}

void WorkerPool::runOne(const TaskSlot& task) noexcept
{
    try {
        task.invoke(task.context, task.from, task.to);
    } catch (...) {
        recordError(task.group, std::current_exception());
    }
    finishOne(task.group);
}

void WorkerPool::recordError(int32_t group, std::exception_ptr error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_groups[group].error)
        m_groups[group].error = std::move(error);
}

void WorkerPool::finishOne(int32_t group)
{
    bool groupDone;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        groupDone = --m_groups[group].pending == 0;
    }
    // Only the group's own caller waits for it, so nobody needs waking before then.
    if (groupDone)
        m_finishedCondition.notify_all();
}

void WorkerPool::waitAndHelp(int32_t group)
{
    GroupSlot& slot = m_groups[group];
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (slot.pending == 0)
            break;
        if (m_count > 0) {
            const TaskSlot task = m_tasks[m_head];
            m_head = (m_head + 1) % kTaskSlots;
            --m_count;
            lock.unlock();
            runOne(task);
            lock.lock();
            continue;
        }
        // Nothing queued: every unfinished piece of the group is running somewhere. After
        // stop() queued pieces have no worker left, so the waiters take them.
        m_finishedCondition.wait(lock,
                                 [&] { return slot.pending == 0 || (m_stop && m_count > 0); });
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
    const int32_t group = claimGroup(int32_t(chunks - 1));
    for (uint64_t k = 0; k + 1 < chunks; ++k)
        submit({invokeRange, &fn, uint32_t(first + k * chunk), uint32_t(first + (k + 1) * chunk),
                group});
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
    const int32_t group = claimGroup(runs - 1);
    for (int32_t k = 0; k + 1 < runs; ++k)
        submit({invokeTask, &fn, 0, 0, group});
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
    const int32_t group = claimGroup(n - 1);
    for (int32_t k = 0; k + 1 < n; ++k)
        submit({invokeTask, &tasks[k], 0, 0, group});
    try {
        tasks[n - 1]();
    } catch (...) {
        recordError(group, std::current_exception());
    }
    waitAndHelp(group);
}

} // namespace Pelqa
