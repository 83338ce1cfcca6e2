// The engines' one way onto the worker pool: how ranges are split, and what the stage meter books.

#include "engines/common/Parallel.h"
#include "engines/common/StageClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Pelqa {
namespace {

TEST(Parallel, RangesAreCoveredOnceInPiecesOfTheAskedSize)
{
    struct Case {
        std::size_t n;
        uint32_t minChunk, maxThreads;
    };
    Case const cases[] = {{0, 1, 0}, {1, 4096, 0}, {100, 1, 0}, {100000, 4096, 0}, {1000, 64, 2}, {7, 1, 1}};
    for (Case const& c : cases) {
        std::mutex m;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
        forEachRange(c.n, c.minChunk, [&](uint32_t from, uint32_t to) {
            std::lock_guard lock(m);
            pieces.emplace_back(from, to);
        }, c.maxThreads);
        std::sort(pieces.begin(), pieces.end());
        std::string const what = std::to_string(c.n) + "/" + std::to_string(c.minChunk) + "/" + std::to_string(c.maxThreads);
        ASSERT_FALSE(pieces.empty()) << what;
        EXPECT_EQ(pieces.front().first, 0u) << what;
        EXPECT_EQ(pieces.back().second, c.n) << what;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i].first, pieces[i - 1].second) << what;
        EXPECT_LE(pieces.size(), c.maxThreads == 0 ? workerCount() : std::min(c.maxThreads, workerCount())) << what;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            EXPECT_GE(pieces[i].second - pieces[i].first, c.minChunk) << what;
    }
    // Beyond the pool's 32-bit indices is refused, not wrapped around.
    EXPECT_THROW(forEachPixelRange(std::size_t(1) << 32, [](uint32_t, uint32_t) {}), std::length_error);
}

TEST(Parallel, FixedPiecesHaveTheSameBoundsWhateverTheWorkers)
{
    struct Case {
        std::size_t n;
        uint32_t pieceSize;
        std::size_t pieces, lastLength;
    };
    Case const cases[] = {{0, 64, 0, 0}, {1, 64, 1, 1}, {64, 64, 1, 64}, {65, 64, 2, 1}, {1000, 7, 143, 6}};
    for (Case const& c : cases) {
        std::mutex m;
        std::vector<std::pair<uint32_t, uint32_t>> seen(c.pieces, {~0u, ~0u});
        forEachPiece(c.n, c.pieceSize, [&](uint32_t k, uint32_t from, uint32_t to) {
            std::lock_guard lock(m);
            ASSERT_LT(k, seen.size());
            EXPECT_EQ(seen[k].first, ~0u) << "piece " << k << " twice";
            seen[k] = {from, to};
        });
        for (std::size_t k = 0; k < c.pieces; ++k) {
            EXPECT_EQ(seen[k].first, k * c.pieceSize) << c.n << "/" << c.pieceSize << " piece " << k;
            EXPECT_EQ(seen[k].second, k + 1 == c.pieces ? c.n : (k + 1) * c.pieceSize);
        }
        if (c.pieces > 0) {
            EXPECT_EQ(seen.back().second - seen.back().first, c.lastLength);
        }
    }
    EXPECT_THROW(forEachPiece(10, 0, [](uint32_t, uint32_t, uint32_t) {}), std::invalid_argument);
}

TEST(Parallel, EveryWorkerAndSideBySideRunEachFunctionTheAskedNumberOfTimes)
{
    std::atomic<int> bodies{0};
    onEveryWorker([&] { bodies.fetch_add(1); });
    EXPECT_EQ(bodies.load(), int(workerCount()));
    std::atomic<int> a{0}, b{0}, c{0};
    sideBySide([&] { a.fetch_add(1); }, [&] { b.fetch_add(2); }, [&] { c.fetch_add(3); });
    EXPECT_EQ(a.load() + b.load() + c.load(), 6);
    EXPECT_EQ(c.load(), 3);
}

// Processor time spent in a busy loop on the calling thread.
void burn(int64_t ns)
{
    int64_t const end = Detail::threadCpuNs() + ns;
    volatile int64_t spin = 0;
    while (Detail::threadCpuNs() < end)
        spin = spin + 1;
}

std::vector<StageCost> g_costs;
std::string g_engine;

// Busy loops of known processor time in a serial stage, a split stage and a stage of bodies:
// each is booked to its own stage, serial time apart from the pieces' work, and the pieces the
// calling thread ran itself are not counted twice.
TEST(Parallel, MeteredStagesBookSerialTimeAndPieceWorkApart)
{
    enum { kSerial, kSplit, kBodies, kCount };
    char const* const labels[kCount] = {"serial", "split", "bodies"};
    int64_t const ms = 1000000;
    // The pool's threads start at its first use: not in the stages measured here.
    onEveryWorker([] {});
    setParallelMetering(true);
    setStageCostSink([](char const* engine, std::span<StageCost const> stages) {
        g_engine = engine;
        g_costs.assign(stages.begin(), stages.end());
    });
    {
        StageClock<kCount> clock("FilterZ", labels);
        burn(30 * ms);
        clock.end(kSerial);
        forEachRange(8, 1, [&](uint32_t from, uint32_t to) { burn(int64_t(to - from) * 5 * ms); });
        clock.end(kSplit);
        onEveryWorker([&] { burn(5 * ms); });
        clock.end(kBodies);
        // A clock without labels books nothing and leaves the outer one's collector alone.
        StageClock<kCount> inner;
    }
    setParallelMetering(false);
    setStageCostSink(nullptr);

    ASSERT_EQ(g_costs.size(), std::size_t(kCount));
    EXPECT_EQ(g_engine, "FilterZ");
    EXPECT_STREQ(g_costs[kSplit].label, "split");
    int64_t const workers = workerCount();
    // Thread clocks tick in scheduler steps; a few milliseconds either way. In a crowded virtual
    // machine a thread's clock can also jump by the time its processor was held up by the host,
    // so above the mark there is room up to a point that still tells serial time from pieces.
    int64_t const slack = 5 * ms;
    int64_t const late = 15 * ms;
    EXPECT_GE(g_costs[kSerial].serialNs, 30 * ms - slack);
    EXPECT_LE(g_costs[kSerial].serialNs, 30 * ms + late);
    EXPECT_EQ(g_costs[kSerial].workNs, 0);
    EXPECT_GE(g_costs[kSplit].workNs, 40 * ms - slack);
    EXPECT_LE(g_costs[kSplit].workNs, 40 * ms + late);
    EXPECT_LT(g_costs[kSplit].serialNs, slack);
    // Eight pieces of 5 ms over the workers: at least the longest piece, at most all of them.
    EXPECT_GE(g_costs[kSplit].boundNs, 5 * ms - slack);
    EXPECT_LE(g_costs[kSplit].boundNs, 40 * ms + slack);
    EXPECT_NEAR(double(g_costs[kBodies].workNs), double(workers * 5 * ms), double(workers * slack));
    // Bodies share their queue: alone on the machine they take their work spread over the workers.
    EXPECT_NEAR(double(g_costs[kBodies].boundNs), 5.0 * ms, double(slack));
    for (StageCost const& c : g_costs)
        EXPECT_GE(c.serialNs, 0) << c.label;
}

} // namespace
} // namespace Pelqa
