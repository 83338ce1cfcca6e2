#pragma once
// The machinery behind JobsPool: a fixed ring of call groups, a queue of the groups that still
// have pieces to hand out, and a set of worker threads. JobsPool owns one process-wide instance;
// tests make their own to pick the worker count and to stop a pool while calls are still running.
//
// Thread rules: every public call may be made from any thread, several at once, and from
// inside a piece of another call (nested use). A caller that waits for its call helps only
// with the pieces of that call, never with other calls' pieces: a piece that waits for its
// siblings (a body of onEveryWorker) must never end up below a nested call on the same stack,
// waiting for work that only the frame beneath it can finish. stop() may be called once from a
// thread that is not a worker.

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

// The worker count for `usableCpus` CPUs (0 when unknown) and the value of PELQA_WORKERS
// (null when unset): min(usable CPUs, 16), at least 1; a whole number 1..16 in the variable
// overrides it, anything else there is ignored.
int32_t chooseWorkerCount(const char* environmentValue, unsigned usableCpus);

class WorkerPool {
public:
    using RangeFunction = std::function<void(uint32_t from, uint32_t to)>;
    using Task = std::function<void()>;

    // Call groups in the ring. A call holds its slot until it returns, so the calls in flight at
    // once (one per waiting caller: the workers and the render threads, each times its depth of
    // nested calls) are far fewer: finding a free slot never waits long.
    static constexpr int32_t kGroupSlots = 16384;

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

    // Ends the workers after their current piece and waits for them. Pieces not yet taken are
    // run by the callers that wait for them, and later calls run all their work on the caller:
    // a call never returns before its work is done.
    void stop();

private:
    // One call: its pieces are numbered 0..queued-1 and described by the call's function and
    // bounds, which outlive them because the caller waits for the group; so queuing never
    // allocates. Every field but inUse is guarded by m_mutex.
    struct GroupSlot {
        void (*invoke)(const GroupSlot& group, int32_t piece) = nullptr;
        const void* context = nullptr;
        uint32_t first = 0; // parallelFor: where the range starts, and its chunk
        uint32_t chunk = 0;
        int32_t queued = 0;   // pieces handed to the pool (the caller runs one more itself)
        int32_t taken = 0;    // pieces handed out so far, in order
        int32_t pending = 0;  // pieces not finished yet
        std::exception_ptr error;
        int32_t previous = -1; // neighbours in the queue of groups with pieces to hand out
        int32_t next = -1;
        std::atomic<bool> inUse{false};
    };

    static void invokeRange(const GroupSlot& group, int32_t piece);
    static void invokeSame(const GroupSlot& group, int32_t piece);
    static void invokeEach(const GroupSlot& group, int32_t piece);

    int32_t claimGroup();
    void submit(int32_t group);
    int32_t takePiece(int32_t group);
    void unqueue(int32_t group);
    void runPiece(int32_t group, int32_t piece) noexcept;
    void recordError(int32_t group, std::exception_ptr error);
    void waitAndHelp(int32_t group);
    void workerMain(int32_t index) noexcept;

    const int32_t m_workerCount;
    std::unique_ptr<GroupSlot[]> m_groups;
    int32_t m_queueHead = -1; // oldest group with pieces to hand out
    int32_t m_queueTail = -1;
    std::atomic<int32_t> m_groupCursor{0};
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_workCondition;
    std::condition_variable m_finishedCondition;
    std::vector<std::thread> m_threads;
    std::once_flag m_stopOnce;
};

} // namespace Pelqa
