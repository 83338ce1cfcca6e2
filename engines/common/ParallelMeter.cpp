/*
 * Holds the metering switch, the stage-cost sink and each thread's collector pointer, and does
 * CallMeter's accounting. Each piece's processor time goes into shared atomic totals, which the
 * destructor adds to the ParallelCost it was given.
 */
#include "engines/common/ParallelMeter.h"

#include <algorithm>
#include <utility>

#include <time.h>

namespace Pelqa {

namespace {

// Relaxed: lone switches; a frame that starts just after a change may still see the old value.
std::atomic<bool> g_metering{false};
std::atomic<StageCostSink> g_sink{nullptr};

// Null on every thread until exchangeThreadCost installs a collector; book compares against it to
// find the caller's own pieces.
thread_local ParallelCost* t_cost = nullptr;

} // namespace

void setParallelMetering(bool on)
{
    g_metering.store(on, std::memory_order_relaxed);
}

void setStageCostSink(StageCostSink sink)
{
    g_sink.store(sink, std::memory_order_relaxed);
}

namespace Detail {

bool parallelMetering() noexcept
{
    return g_metering.load(std::memory_order_relaxed);
}

StageCostSink stageCostSink() noexcept
{
    return g_sink.load(std::memory_order_relaxed);
}

int64_t threadCpuNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

ParallelCost* threadCost() noexcept
{
    return t_cost;
}

ParallelCost* exchangeThreadCost(ParallelCost* cost) noexcept
{
    return std::exchange(t_cost, cost);
}

// A threads value of 0 counts as 1, so the destructor never divides by zero.
CallMeter::CallMeter(ParallelCost& into, uint32_t threads, bool balanced)
    : into_(into), threads_(std::max(threads, 1u)), balanced_(balanced)
{
}

CallMeter::~CallMeter()
{
    int64_t const work = work_.load(std::memory_order_relaxed);
    into_.workNs += work;
    int64_t const spread = work / threads_;
    // For example, with 4 threads and pieces of 30, 10, 10 and 10 ns, work is 60 and spread is 15:
    // a fixed split books 30, a balanced one books 15.
    into_.boundNs += balanced_ ? spread : std::max(longest_.load(std::memory_order_relaxed), spread);
    into_.callerNs += onCaller_.load(std::memory_order_relaxed);
}

void CallMeter::book(int64_t ns) noexcept
{
    work_.fetch_add(ns, std::memory_order_relaxed);
    int64_t longest = longest_.load(std::memory_order_relaxed);
    // Retries only while ns still exceeds the value last read; a failed exchange reloads longest.
    while (ns > longest && !longest_.compare_exchange_weak(longest, ns, std::memory_order_relaxed)) {
    }
    // The caller's own collector is installed on its thread and on no other.
    if (t_cost == &into_)
        onCaller_.fetch_add(ns, std::memory_order_relaxed);
}

} // namespace Detail
} // namespace Pelqa
