#include "engines/common/pool/WorkerCount.h"

#include "engines/common/pool/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Pelqa {

namespace {
std::once_flag g_once;
std::atomic<uint32_t> g_workers{0};
} // namespace

void initWorkerCount()
{
    std::call_once(g_once, [] {
        // The pool already folds in the usable CPUs, the cap of 16 and PELQA_WORKERS; a
        // platform that reports none must still get one worker.
        g_workers.store(static_cast<uint32_t>(std::max<int32_t>(1, JobsPool::maxWorkers())),
                        std::memory_order_release);
    });
}

uint32_t workerCount()
{
    uint32_t n = g_workers.load(std::memory_order_acquire);
    if (n == 0) {
        initWorkerCount();
        n = g_workers.load(std::memory_order_acquire);
    }
    return n;
}

} // namespace Pelqa
