#include "engines/common/StepCrew.h"
#include "engines/common/pool/JobsPool.h"
#include "engines/common/pool/WorkerCount.h"
#include "engines/common/tests/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Pelqa::Crew;
using Pelqa::runSteps;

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
    Crew crew;
    runSteps(crew, next, piece, [] { return false; });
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
    Crew crew;
    runSteps(crew, next, piece, spare);
    EXPECT_EQ(seenByThePiece, kSpare);
}

// A failure in any of the three bodies: the first exception comes out of the run, no step after
// it starts, and every wait of the crew gives up instead of waiting for what the failed body, or a
// piece skipped after it, would have done. Each step's later pieces wait for its first one, as a
// stroke stage's pieces wait for its decisions.
TEST(StepCrew, AFailureInAnyBodyEndsTheChainAndEveryWait)
{
    enum class Thrower { kPiece, kSpare, kNext };
    struct Case {
        char const* what;
        Thrower thrower;
    };
    Case const cases[] = {{"piece", Thrower::kPiece}, {"spare", Thrower::kSpare}, {"next", Thrower::kNext}};
    constexpr int kFailingStep = 3;
    for (Case const& c : cases) {
        Pelqa::Testing::Watchdog const watchdog(60s, std::string("StepCrew failure from ") + c.what);
        Crew crew;
        std::atomic<int> steps{0};
        std::atomic<bool> firstDone[8] = {};
        std::atomic<int> piecesAfter{0};
        std::atomic<bool> spareThrew{false};
        auto next = [&]() -> uint32_t {
            if (c.thrower == Thrower::kNext && steps == kFailingStep)
                throw std::runtime_error(c.what);
            int const step = ++steps;
            // Spare work needs a worker without a piece: the failing step's one piece waits for it.
            if (c.thrower == Thrower::kSpare && step == kFailingStep)
                return 1;
            return step < 8 ? 6 : 0;
        };
        auto piece = [&](uint32_t k) {
            if (steps > kFailingStep)
                piecesAfter.fetch_add(1);
            if (k != 0) {
                crew.waitRung([&] { return firstDone[steps].load(); });
                return;
            }
            if (steps == kFailingStep) {
                if (c.thrower == Thrower::kPiece)
                    throw std::runtime_error(c.what);
                // Long enough for a worker without a piece to take (failing) spare work; with one
                // worker there is none, and the step goes on.
                if (c.thrower == Thrower::kSpare && Pelqa::workerCount() > 1)
                    crew.wait([&] { return false; });
            }
            firstDone[steps].store(true);
            crew.ring();
        };
        auto spare = [&] {
            if (c.thrower == Thrower::kSpare && steps == kFailingStep && !spareThrew.exchange(true))
                throw std::runtime_error(c.what);
            return false;
        };
        try {
            runSteps(crew, next, piece, spare);
            if (c.thrower != Thrower::kSpare || Pelqa::workerCount() > 1)
                ADD_FAILURE() << c.what << ": no exception";
        } catch (std::runtime_error const& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
        if (c.thrower != Thrower::kSpare || Pelqa::workerCount() > 1) {
            EXPECT_EQ(steps.load(), kFailingStep) << c.what;
            EXPECT_EQ(piecesAfter.load(), 0) << c.what;
        }
    }
}

// A piece that calls the pool while every other worker is held by another caller, so that the
// crew's other bodies are still queued: the nested call must not run one of them on the piece's
// own thread, where it would wait for the step that the piece beneath it holds up.
TEST(StepCrew, APieceMayCallThePool)
{
    int32_t const workers = static_cast<int32_t>(Pelqa::workerCount());
    if (workers < 2)
        GTEST_SKIP() << "one worker: the crew has no other body";
    Pelqa::Testing::Watchdog const watchdog(60s, "StepCrew.APieceMayCallThePool");
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<Pelqa::JobsPool::Task> holds(static_cast<size_t>(workers) + 1, [&] {
        holding.fetch_add(1);
        while (!release.load())
            std::this_thread::sleep_for(1ms);
    });
    std::thread holder([&] { Pelqa::JobsPool::runTasks(holds.data(), workers + 1); });
    while (holding.load() < workers + 1)
        std::this_thread::sleep_for(1ms);

    int steps = 0;
    std::atomic<int> nested{0};
    auto next = [&]() -> uint32_t { return steps++ < 3 ? 4 : 0; };
    auto piece = [&](uint32_t k) {
        if (k == 0)
            Pelqa::forEachPiece(64, 1, [&](uint32_t, uint32_t from, uint32_t to) { nested.fetch_add(int(to - from)); });
    };
    Crew crew;
    runSteps(crew, next, piece, [] { return false; });
    release.store(true);
    holder.join();
    EXPECT_EQ(nested.load(), 3 * 64);
}

} // namespace
