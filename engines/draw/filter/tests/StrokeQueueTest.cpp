// The ordered stroke queue: every stroke is committed once, in order, with the result traced for
// it, however the workers interleave, and a stroke whose worker stalls is traced by another.

#include "engines/common/tests/Watchdog.h"
#include "engines/draw/filter/StrokeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace Pelqa::Draw {
namespace {

struct Traced {
    int32_t stroke = -1;
    int32_t seen = -1; // the commits made when it was traced
};

// Busy for about the given time, so that workers hold slots while others look at them.
void busy(std::chrono::microseconds d)
{
    auto const end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end) {
    }
}

TEST(StrokeQueue, EveryStrokeCommitsOnceInOrderWithItsOwnResult)
{
    // Many short runs of quick strokes whose updates take a little while: workers run into each
    // other often, at the ends of the runs too, where the last strokes must not be left behind.
    for (int round = 0; round < 200; ++round) {
        int32_t const count = 100;
        StrokeQueue<Traced> queue(count, 16);
        std::vector<int32_t> order;
        bool upToDate = true;
        queue.run([&](int32_t j, Traced& t) { t = {j, queue.committed()}; },
                  [&](int32_t, Traced& t) {
                      busy(std::chrono::microseconds(2));
                      t.seen = queue.committed();
                  },
                  [&](int32_t k, Traced& t) {
                      order.push_back(t.stroke == k ? k : -1);
                      upToDate = upToDate && t.seen <= k;
                  });
        ASSERT_EQ(order.size(), size_t(count)) << round;
        for (int32_t k = 0; k < count; ++k)
            ASSERT_EQ(order[size_t(k)], k) << round;
        ASSERT_TRUE(upToDate);
    }
}

TEST(StrokeQueue, AStrokeWhoseWorkerStallsIsTracedByAnother)
{
    // The first trace of every 50th stroke stalls far longer than strokes usually take; later
    // traces of it do not. Other workers trace those strokes meanwhile, and the commits still come
    // in order, each with a result for its stroke.
    int32_t const count = 2000;
    std::vector<std::atomic<int>> traces(count);
    StrokeQueue<Traced> queue(count, 8);
    std::vector<int32_t> order;
    queue.run(
        [&](int32_t j, Traced& t) {
            if (traces[size_t(j)].fetch_add(1) == 0 && j % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            t = {j, queue.committed()};
        },
        [](int32_t, Traced&) {}, [&](int32_t k, Traced& t) { order.push_back(t.stroke == k ? k : -1); });
    ASSERT_EQ(order.size(), size_t(count));
    for (int32_t k = 0; k < count; ++k)
        ASSERT_EQ(order[size_t(k)], k);
    // Somebody did not wait for the stalled workers.
    int stalledTwice = 0;
    for (int32_t j = 0; j < count; j += 50)
        stalledTwice += traces[size_t(j)].load() > 1;
    if (workerCount() > 1) {
        EXPECT_GT(stalledTwice, 0);
    }
}

TEST(StrokeQueue, AFailureInAnyOfItsCallsEndsTheRunWithItsError)
{
    // Running out of memory while tracing, updating or committing a stroke (the last two with the
    // stroke's slot held): the others stop instead of waiting for that stroke or that slot.
    enum class Failing { kTrace, kUpdate, kCommit };
    for (Failing const where : {Failing::kTrace, Failing::kUpdate, Failing::kCommit}) {
        for (int32_t failing : {0, 7, 500, 1999}) {
            Pelqa::Testing::Watchdog const watchdog(std::chrono::seconds(60), "StrokeQueue failure");
            StrokeQueue<Traced> queue(2000, 8);
            auto fail = [&](Failing at, int32_t j) {
                if (at == where && j == failing)
                    throw std::bad_alloc();
            };
            EXPECT_THROW(queue.run(
                             [&](int32_t j, Traced& t) {
                                 fail(Failing::kTrace, j);
                                 t = {j, queue.committed()};
                             },
                             [&](int32_t j, Traced&) { fail(Failing::kUpdate, j); },
                             [&](int32_t k, Traced&) { fail(Failing::kCommit, k); }),
                         std::bad_alloc)
                << int(where) << " " << failing;
        }
    }
}

} // namespace
} // namespace Pelqa::Draw
