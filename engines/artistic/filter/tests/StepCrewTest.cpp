#include "engines/artistic/filter/StepCrew.h"
#include "engines/common/pool/WorkerCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Pelqa::Artistic::runSteps;

// Steps of uneven size, one piece up to far more pieces than workers: every piece runs once, and
// no piece of a step starts before every piece of the step before has returned.
TEST(StepCrew, RunsEveryPieceOnceAndEachStepAfterTheOneBefore)
{
    std::vector<uint32_t> const sizes = {1, 3, 1, 200, 7, 64, 1, 1, 999, 2};
    std::vector<std::unique_ptr<std::atomic<int>[]>> runs;
    for (uint32_t n : sizes)
        runs.push_back(std::make_unique<std::atomic<int>[]>(n));
    std::atomic<uint32_t> returned{0};
    size_t step = 0;
    bool started = false;
    std::atomic<int> early{0};
    auto next = [&]() -> uint32_t {
        if (started) {
            EXPECT_EQ(returned.load(), sizes[step]) << "step " << step;
            ++step;
        }
        started = true;
        returned = 0;
        return step < sizes.size() ? sizes[step] : 0;
    };
    auto piece = [&](uint32_t k) {
        if (step >= sizes.size() || k >= sizes[step]) {
            early.fetch_add(1);
            return;
        }
        runs[step][k].fetch_add(1);
        returned.fetch_add(1);
    };
    runSteps(next, piece, [] { return false; });
    EXPECT_EQ(step, sizes.size());
    EXPECT_EQ(early.load(), 0);
    for (size_t s = 0; s < sizes.size(); ++s)
        for (uint32_t k = 0; k < sizes[s]; ++k)
            ASSERT_EQ(runs[s][k].load(), 1) << "step " << s << " piece " << k;
}

// A step whose one piece runs long: the other workers take the spare work meanwhile, instead of
// waiting for the step to end.
TEST(StepCrew, WorkersWithoutAPieceTakeSpareWorkWhileTheStepRuns)
{
    if (Pelqa::workerCount() < 2)
        GTEST_SKIP() << "one worker: nobody but the piece's own";
    constexpr int kSpare = 64;
    std::atomic<int> spareLeft{kSpare};
    std::atomic<int> spareRun{0};
    int seenByThePiece = -1;
    int steps = 0;
    auto next = [&]() -> uint32_t { return steps++ == 0 ? 1 : 0; };
    auto piece = [&](uint32_t) {
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (spareRun.load() < kSpare && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        seenByThePiece = spareRun.load();
    };
    auto spare = [&] {
        if (spareLeft.fetch_sub(1) <= 0)
            return false;
        spareRun.fetch_add(1);
        return true;
    };
    runSteps(next, piece, spare);
    EXPECT_EQ(seenByThePiece, kSpare);
}

// A piece that throws: the exception comes out of the run, and no step after it starts.
TEST(StepCrew, AnExceptionEndsTheChainAndComesOut)
{
    int steps = 0;
    std::atomic<int> piecesAfter{0};
    auto next = [&]() -> uint32_t { return ++steps <= 5 ? 50 : 0; };
    auto piece = [&](uint32_t k) {
        if (steps == 2 && k == 17)
            throw std::runtime_error("piece 17");
        if (steps > 2)
            piecesAfter.fetch_add(1);
    };
    EXPECT_THROW(runSteps(next, piece, [] { return false; }), std::runtime_error);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(piecesAfter.load(), 0);
}

} // namespace
