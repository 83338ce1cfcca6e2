#pragma once
// The machinery behind JobsPool: a fixed ring of queued tasks, a fixed ring of call groups
// and a set of worker threads. JobsPool owns one process-wide instance; tests make their
// own to pick the worker count and to stop a pool while calls are still running.
//
// Thread rules: every public call may be made from any thread, several at once, and from
// inside a task (nested use). stop() may be called once from a thread that is not a worker.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Pelqa {

// The worker count for a machine with `hardwareThreads` threads (0 when unknown) and the
// value of PELQA_WORKERS (null when unset): min(hardware threads, 16), at least 1; a
// whole number 1..16 in the variable overrides it, anything else there is ignored.
int32_t chooseWorkerCount(const char* environmentValue, unsigned hardwareThreads);

class WorkerPool {
public:
    using RangeFunction = std::function<void(uint32_t from, uint32_t to)>;
    using Task = std::function<void()>;

    static constexpr int32_t kTaskSlots = 16384;
    static constexpr int32_t kGroupSlots = 16384;
    // One slot stays free so that "full" and "empty" differ without an extra flag.
    static constexpr int32_t kMaxQueued = kTaskSlots - 1;

    // Starts `workers` threads named "JobsPool #00", "JobsPool #01"... The count also sets
    // how many pieces a call splits its work into, even if some threads could not start.
    explicit WorkerPool(int32_t workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t workerCount() const { return m_workerCount; }

    void parallelFor(uint32_t first, uint32_t last, const RangeFunction& fn, uint32_t minChunk = 1,
                     uint32_t maxThreads = 0);
    void runParallel(int32_t threads, const Task& fn);
    void runTasks(const Task* tasks, int32_t n);

    // Ends the workers after their current task and waits for them. Work that was queued
    // and not yet taken is run by the callers that wait for it, and later calls run all
    // their work on the caller: a call never returns before its work is done.
    void stop();

private:
    // A queued piece of work refers to the caller's function, which outlives it because
    // the caller waits for its group; so queuing never allocates.
    struct TaskSlot {
        void (*invoke)(const void* context, uint32_t from, uint32_t to) = nullptr;
        const void* context = nullptr;
        uint32_t from = 0;
        uint32_t to = 0;
        int32_t group = -1;
    };
    struct GroupSlot {
        int32_t pending = 0;          // guarded by m_mutex
        std::exception_ptr error;     // guarded by m_mutex
        std::atomic<bool> inUse{false};
    };

    int32_t claimGroup(int32_t pending);
    void submit(const TaskSlot& task);
    void runOne(const TaskSlot& task) noexcept;
    bool helpOnce();
    void recordError(int32_t group, std::exception_ptr error);
    void finishOne(int32_t group);
    void waitAndHelp(int32_t group);
    void workerMain(int32_t index) noexcept;

    const int32_t m_workerCount;
    std::unique_ptr<TaskSlot[]> m_tasks;
    std::unique_ptr<GroupSlot[]> m_groups;
    int32_t m_head = 0;
    int32_t m_count = 0;
    std::atomic<int32_t> m_groupCursor{0};
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_workCondition;
    std::condition_variable m_finishedCondition;
    std::vector<std::thread> m_threads;
    std::once_flag m_stopOnce;
};

} // namespace Pelqa
