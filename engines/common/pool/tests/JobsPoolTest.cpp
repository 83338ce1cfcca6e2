#include "engines/common/pool/JobsPool.h"
#include "engines/common/pool/WorkerPool.h"
#include "engines/common/tests/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Pelqa::WorkerPool;

namespace {

struct ChunkCase {
    uint32_t first, last, minChunk, maxThreads;
    int32_t workers;
    uint32_t expectedChunks;
    uint32_t expectedChunkSize; // every chunk but the caller's last one
};

class ParallelForChunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(ParallelForChunks, CoverRangeExactlyOnceWithCallerOnLastChunk)
{
    const ChunkCase c = GetParam();
    WorkerPool pool(c.workers);
    std::mutex mutex;
    std::vector<std::pair<uint32_t, uint32_t>> chunks;
    std::vector<std::thread::id> runners;
    std::vector<std::atomic<int>> hits(c.last - c.first);
    pool.parallelFor(
        c.first, c.last,
        [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i)
                hits[i - c.first].fetch_add(1);
            std::lock_guard<std::mutex> lock(mutex);
            chunks.emplace_back(from, to);
            runners.push_back(std::this_thread::get_id());
        },
        c.minChunk, c.maxThreads);

    for (size_t i = 0; i < hits.size(); ++i)
        ASSERT_EQ(hits[i].load(), 1) << "index " << c.first + i;
    ASSERT_EQ(chunks.size(), c.expectedChunks);
    std::vector<std::pair<uint32_t, uint32_t>> sorted = chunks;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front().first, c.first);
    EXPECT_EQ(sorted.back().second, c.last);
    for (size_t k = 0; k + 1 < sorted.size(); ++k) {
        EXPECT_EQ(sorted[k].second - sorted[k].first, c.expectedChunkSize);
        EXPECT_EQ(sorted[k].second, sorted[k + 1].first);
    }
    const auto lastChunk = std::find(chunks.begin(), chunks.end(), sorted.back());
    EXPECT_EQ(runners[size_t(lastChunk - chunks.begin())], std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParallelForChunks,
    testing::Values(
        // first, last, minChunk, maxThreads, workers -> chunks, chunk size
        ChunkCase{0, 0, 1, 0, 8, 1, 0},            // empty range: one call on the caller
        ChunkCase{5, 6, 0, 0, 4, 1, 0},            // one index, minChunk 0 counts as 1
        ChunkCase{0, 100, 64, 0, 8, 1, 0},         // shorter than two minimal chunks
        ChunkCase{0, 1000, 64, 0, 8, 8, 125},
        ChunkCase{0, 1000, 0, 3, 16, 3, 334},      // maxThreads caps the split
        ChunkCase{0, 10, 1, 0, 16, 10, 1},         // fewer indices than workers
        ChunkCase{0, 17, 1, 0, 4, 4, 5},           // short last chunk
        ChunkCase{0, 7, 2, 0, 4, 3, 3},
        ChunkCase{3, 100003, 1, 0, 1, 1, 0},       // one worker: all on the caller
        ChunkCase{4294967000u, 4294967295u, 1, 0, 8, 8, 37}), // no overflow at the top
    [](const testing::TestParamInfo<ChunkCase>& testInfo) {
        const ChunkCase& c = testInfo.param;
        return "from" + std::to_string(c.first) + "to" + std::to_string(c.last) + "min" +
               std::to_string(c.minChunk) + "threads" + std::to_string(c.maxThreads) +
               "workers" + std::to_string(c.workers);
    });

TEST(JobsPool, WorkerCountChoice)
{
    struct Case {
        const char* environment;
        unsigned usable;
        int32_t expected;
    };
    const Case cases[] = {
        {nullptr, 8, 8}, {nullptr, 32, 16}, {nullptr, 0, 1}, {"", 6, 6},
        {"3", 8, 3},     {"16", 2, 16},     {"1", 0, 1},     {"0", 8, 8},
        {"17", 8, 8},    {"-2", 8, 8},      {"4x", 8, 8},    {"abc", 8, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pelqa::chooseWorkerCount(c.environment, c.usable), c.expected)
            << (c.environment ? c.environment : "(unset)") << " / " << c.usable;
}

TEST(JobsPool, RunParallelCountsAreCappedByWorkers)
{
    WorkerPool pool(4);
    struct Case {
        int32_t threads;
        int runs;
    };
    for (const Case c : {Case{0, 4}, Case{1, 1}, Case{3, 3}, Case{100, 4}, Case{-5, 1}}) {
        std::atomic<int> runs{0};
        pool.runParallel(c.threads, [&] { runs.fetch_add(1); });
        EXPECT_EQ(runs.load(), c.runs) << "threads " << c.threads;
    }
    std::thread::id runner;
    pool.runParallel(1, [&] { runner = std::this_thread::get_id(); });
    EXPECT_EQ(runner, std::this_thread::get_id());
}

// The throwing piece finishes first; the call must still wait for the slow ones.
TEST(JobsPool, ExceptionIsRethrownOnlyAfterAllPiecesFinished)
{
    WorkerPool pool(4);
    std::atomic<int> finished{0};
    auto slowOrThrow = [&](uint32_t from, uint32_t) {
        if (from == 0)
            throw std::runtime_error("chunk 0");
        std::this_thread::sleep_for(50ms);
        finished.fetch_add(1);
    };
    try {
        pool.parallelFor(0, 3, slowOrThrow, 1, 3);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "chunk 0");
    }
    EXPECT_EQ(finished.load(), 2);

    // The caller's own piece throws (the last task); the queued ones still complete.
    finished = 0;
    std::vector<WorkerPool::Task> tasks(5, [&] {
        std::this_thread::sleep_for(30ms);
        finished.fetch_add(1);
    });
    tasks.back() = [] { throw std::logic_error("caller's task"); };
    EXPECT_THROW(pool.runTasks(tasks.data(), int32_t(tasks.size())), std::logic_error);
    EXPECT_EQ(finished.load(), 4);

    // Two pieces throw: exactly one of them comes out, and the pool keeps working.
    std::vector<WorkerPool::Task> twoThrow = {[] { throw std::runtime_error("a"); },
                                              [] { throw std::runtime_error("b"); },
                                              [] {}};
    try {
        pool.runTasks(twoThrow.data(), 3);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::string(e.what()) == "a" || std::string(e.what()) == "b");
    }
    std::atomic<int> runs{0};
    pool.runParallel(0, [&] { runs.fetch_add(1); });
    EXPECT_EQ(runs.load(), 4);

    // An empty function is an error of its piece, not a crash of a worker.
    std::vector<WorkerPool::Task> withEmpty = {WorkerPool::Task(), [] {}};
    EXPECT_THROW(pool.runTasks(withEmpty.data(), 2), std::bad_function_call);
    EXPECT_THROW(pool.parallelFor(5, 4, [](uint32_t, uint32_t) {}, 1, 0), std::invalid_argument);
}

// Calls of more pieces each than the ring has call groups, from the outer caller and from every
// worker at once: a call's pieces take no room of their own, so nothing may wait for room that
// only the waiting callers could make.
TEST(JobsPool, ManyPiecesFromNestedProducers)
{
    WorkerPool pool(2);
    const int32_t inner = WorkerPool::kGroupSlots + 3000;
    std::vector<std::atomic<int>> runs(size_t(inner) * 3);
    std::vector<WorkerPool::Task> outer;
    for (int32_t o = 0; o < 3; ++o) {
        outer.push_back([&, o] {
            std::vector<WorkerPool::Task> tasks;
            tasks.reserve(size_t(inner));
            for (int32_t i = 0; i < inner; ++i)
                tasks.push_back([&runs, o, i, inner] { runs[size_t(o * inner + i)].fetch_add(1); });
            pool.runTasks(tasks.data(), inner);
        });
    }
    pool.runTasks(outer.data(), int32_t(outer.size()));
    for (size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << "task " << i;
}

// Bodies that wait for each other (as the bodies of a run on every worker do), one of which makes
// a nested call. While the nested call waits, its thread must not pick up a sibling body that has
// not started: that body would wait for the one beneath it on the same stack. Every worker is kept
// busy by another caller, so that the siblings are still queued when the nested call waits.
TEST(JobsPool, NestedCallWaitsOnlyForItsOwnPieces)
{
    constexpr int32_t kWorkers = 4;
    WorkerPool pool(kWorkers);
    Pelqa::Testing::Watchdog const watchdog(60s, "JobsPool.NestedCallWaitsOnlyForItsOwnPieces");
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<WorkerPool::Task> holds(kWorkers + 1, [&] {
        holding.fetch_add(1);
        while (!release.load())
            std::this_thread::sleep_for(1ms);
    });
    std::thread holder([&] { pool.runTasks(holds.data(), int32_t(holds.size())); });
    while (holding.load() < kWorkers + 1)
        std::this_thread::sleep_for(1ms);

    std::atomic<bool> claimed{false};
    std::atomic<bool> stepDone{false};
    std::atomic<int> nested{0};
    std::atomic<int> bodies{0};
    pool.runParallel(kWorkers, [&] {
        bodies.fetch_add(1);
        if (!claimed.exchange(true)) {
            pool.parallelFor(0, 64, [&](uint32_t from, uint32_t to) { nested.fetch_add(int(to - from)); });
            stepDone.store(true);
            return;
        }
        while (!stepDone.load())
            std::this_thread::yield();
    });
    release.store(true);
    holder.join();
    EXPECT_EQ(nested.load(), 64);
    EXPECT_EQ(bodies.load(), kWorkers);
}

// Eight render threads at once, each with nested loops, through the process-wide pool.
TEST(JobsPool, ConcurrentCallersWithNestedLoopsFinish)
{
    constexpr int kCallers = 8;
    std::vector<uint64_t> sums(kCallers, 0);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round) {
                std::atomic<uint64_t> sum{0};
                Pelqa::JobsPool::parallelFor(0, 64, [&](uint32_t from, uint32_t to) {
                    for (uint32_t row = from; row < to; ++row) {
                        Pelqa::JobsPool::parallelFor(0, 256, [&](uint32_t x0, uint32_t x1) {
                            uint64_t local = 0;
                            for (uint32_t x = x0; x < x1; ++x)
                                local += row * 256 + x;
                            sum.fetch_add(local);
                        });
                    }
                });
                sums[size_t(c)] += sum.load();
            }
        });
    }
    for (std::thread& t : callers)
        t.join();
    const uint64_t n = 64 * 256;
    for (uint64_t s : sums)
        EXPECT_EQ(s, 20 * n * (n - 1) / 2);
}

// Far more calls than group slots, from several threads: a slot claimed twice would mix
// two calls' pending counts and let one of them return early.
TEST(JobsPool, GroupSlotsAreNeverShared)
{
    WorkerPool pool(4);
    constexpr int kThreads = 6;
    constexpr int kCalls = WorkerPool::kGroupSlots / 2;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int call = 0; call < kCalls; ++call) {
                int done[4] = {0, 0, 0, 0};
                pool.parallelFor(0, 4, [&](uint32_t from, uint32_t to) {
                    for (uint32_t i = from; i < to; ++i)
                        ++done[i];
                });
                // Plain ints: read after the call, they must all be written already.
                if (done[0] + done[1] + done[2] + done[3] != 4)
                    failures.fetch_add(1);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(JobsPool, StoppedPoolStillFinishesEveryCall)
{
    WorkerPool pool(2);
    constexpr int kTasks = 200;
    std::vector<std::atomic<int>> runs(kTasks);
    std::vector<WorkerPool::Task> tasks;
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back([&runs, i] {
            std::this_thread::sleep_for(1ms);
            runs[size_t(i)].fetch_add(1);
        });
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        pool.stop();
    });
    pool.runTasks(tasks.data(), kTasks);
    stopper.join();
    for (int i = 0; i < kTasks; ++i)
        ASSERT_EQ(runs[size_t(i)].load(), 1) << "task " << i;

    std::atomic<int> covered{0};
    pool.parallelFor(0, 1000, [&](uint32_t from, uint32_t to) { covered.fetch_add(int(to - from)); });
    EXPECT_EQ(covered.load(), 1000);
}

std::set<std::string> threadNames()
{
    std::set<std::string> names;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name))
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

TEST(JobsPool, WorkersAreNamedByIndex)
{
    WorkerPool pool(12);
    const char* const expected[] = {"JobsPool #00", "JobsPool #09", "JobsPool #11"};
    // A worker names itself when it first runs, which on a loaded machine may be well after the
    // pool is made (a caller can run every queued task itself): wait for the ones looked at.
    std::set<std::string> names;
    auto allNamed = [&] {
        names = threadNames();
        return std::all_of(std::begin(expected), std::end(expected),
                           [&](const char* name) { return names.count(name) == 1; });
    };
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         !allNamed() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(5ms);
    for (const char* name : expected)
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(names.count("JobsPool #12"), 0u);
}

} // namespace
