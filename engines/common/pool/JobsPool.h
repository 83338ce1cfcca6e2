#pragma once
// The child program's one process-wide pool of worker threads.
//
// Every call blocks its caller until all of its work is done; the caller runs one share of
// the work itself and, while it waits, helps with the queued pieces of that same call only. The
// first exception thrown by any piece of a call is rethrown in the caller once the whole call has
// finished. Any thread may call, several at once, and a piece may call the pool again (nested
// use): since a waiting caller never takes another call's piece, a piece that waits for its
// siblings never ends up beneath a nested call on one stack. At process exit the workers stop;
// a call still running then finishes its work on its own thread.

#include <cstdint>
#include <functional>

namespace Pelqa {

class JobsPool {
public:
    using RangeFunction = std::function<void(uint32_t from, uint32_t to)>;
    using Task = std::function<void()>;

    // Calls fn on consecutive sub-ranges [from, to) that together cover [first, last).
    // maxThreads 0 means maxWorkers(); minChunk 0 counts as 1. Requires first <= last
    // (std::invalid_argument otherwise).
    static void parallelFor(uint32_t first, uint32_t last, const RangeFunction& fn,
                            uint32_t minChunk = 1, uint32_t maxThreads = 0);

    // Runs fn min(threads, maxWorkers()) times in parallel (threads 0 means maxWorkers()).
    static void runParallel(int32_t threads, const Task& fn);

    // Runs tasks[0..n) in parallel; n >= 1.
    static void runTasks(const Task* tasks, int32_t n);

    // N: min(CPUs the process may use, 16), at least 1 (UsableCpus.h: its affinity mask and its
    // cgroup's CPU quota); PELQA_WORKERS (1..16) overrides it for tests and benchmarks. Fixed once
    // the pool exists.
    static int32_t maxWorkers();
};

} // namespace Pelqa
