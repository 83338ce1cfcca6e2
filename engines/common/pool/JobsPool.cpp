#include "engines/common/pool/JobsPool.h"

#include "engines/common/pool/UsableCpus.h"
#include "engines/common/pool/WorkerPool.h"

#include <atomic>
#include <cstdlib>

namespace Pelqa {

namespace {

std::atomic<WorkerPool*> g_createdPool{nullptr};

// The pool object is never deleted: detached render threads may still be inside a call
// while the process runs its exit handlers. At exit the workers are only stopped, after
// which any call still running, or made later, finishes its work on its own thread.
struct PoolStopper {
    ~PoolStopper()
    {
        if (WorkerPool* pool = g_createdPool.load(std::memory_order_acquire))
            pool->stop();
    }
} g_poolStopper;

WorkerPool& pool()
{
    static WorkerPool* const instance = [] {
        auto* created = new WorkerPool(JobsPool::maxWorkers());
        g_createdPool.store(created, std::memory_order_release);
        return created;
    }();
    return *instance;
}

} // namespace

int32_t JobsPool::maxWorkers()
{
    static const int32_t workers =
        chooseWorkerCount(std::getenv("PELQA_WORKERS"), usableCpus());
    return workers;
}

void JobsPool::parallelFor(uint32_t first, uint32_t last, const RangeFunction& fn,
                           uint32_t minChunk, uint32_t maxThreads)
{
    pool().parallelFor(first, last, fn, minChunk, maxThreads);
}

void JobsPool::runParallel(int32_t threads, const Task& fn)
{
    pool().runParallel(threads, fn);
}

void JobsPool::runTasks(const Task* tasks, int32_t n)
{
    pool().runTasks(tasks, n);
}

} // namespace Pelqa
