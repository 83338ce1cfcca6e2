#include "engines/artistic/filter/StrokeRounds.h"
#include "engines/artistic/filter/tests/StrokeFixtures.h"
#include "engines/common/tests/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Pelqa::Artistic::BatchRotation;
using Pelqa::Artistic::StrokeBatch;
using Pelqa::Artistic::StrokeLooks;
using Pelqa::Artistic::StrokeShape;
using namespace Pelqa::Artistic::Testing;

// A stage of rounds of uneven size over crowded strokes, with all workers: every pixel of both
// canvases ends as one painter stamping the strokes in the order they were decided leaves it; and
// where the stage reads the work canvas, what the work ahead read there, brought up to date with
// the strokes of the round before and of the round so far, is what that painter has painted
// there, at the seeds of the strokes of those two rounds (which they paint over); whether the
// work ahead on a round runs before its decisions or beside those of the round before.
TEST(StrokeRounds, PaintStrokesInTheOrderDecidedAndDecisionsSeeEveryStrokeBeforeThem)
{
    using Pelqa::Artistic::StrokeSeeds;
    // Strokes decided per round; 0 is a round that decides nothing.
    std::vector<size_t> const roundSizes = {1, 17, 0, 40, 3, 29, 0, 0, 51, 2, 9, 8};
    std::vector<size_t> roundStarts = {0};
    for (size_t size : roundSizes)
        roundStarts.push_back(roundStarts.back() + size);
    struct Case {
        float scale;
        bool readsWork;
        StrokeSeeds known;
    };
    Case const cases[] = {{1.0f, true, StrokeSeeds::kAfterDecisions}, {2.5f, true, StrokeSeeds::kAfterDecisions},
                          {1.0f, true, StrokeSeeds::kKnownEarly},     {2.5f, true, StrokeSeeds::kKnownEarly},
                          {1.0f, false, StrokeSeeds::kAfterDecisions}, {2.5f, false, StrokeSeeds::kAfterDecisions}};
    for (Case const& c : cases) {
        std::string const where = "scale " + std::to_string(c.scale) + " readsWork " + std::to_string(c.readsWork) +
                                  " early " + std::to_string(c.known == StrokeSeeds::kKnownEarly);
        std::vector<Pelqa::Detail::PointT<float>> points;
        // 90 x 100: several bands on each canvas, none of them full.
        Canvases canvases(90, 100, c.scale);
        std::vector<StrokeShape> const shapes = crowdedStrokes(canvases.ww, canvases.wh, points);
        ASSERT_EQ(shapes.size(), roundStarts.back());
        StrokeLooks const looks = looksFor(c.scale);
        Canvases painter = canvases;
        BatchRotation batches({canvases.work.data(), canvases.ww, canvases.wh},
                              {canvases.full.data(), canvases.fw, canvases.fh}, looks,
                              c.readsWork ? StrokeBatch::Replays::kYes : StrokeBatch::Replays::kNo, c.readsWork);

        // The seeds of a round: the pixels of the first dabs of the last round's strokes and of
        // its own; one set worked on ahead while the other is decided.
        struct Seed {
            int x;
            int y;
            float read[3];
        };
        std::vector<Seed> sets[2];
        int decidingSet = 0;
        int aheadSet = 0;
        size_t round = 0; // the round decided next
        bool first = true;
        auto items = [&] {
            size_t aheadRound = round;
            aheadSet = decidingSet;
            if (!first && c.known == StrokeSeeds::kKnownEarly) {
                aheadRound = round + 1;
                aheadSet = decidingSet ^ 1;
            }
            first = false;
            std::vector<Seed>& seeds = sets[aheadSet];
            seeds.clear();
            if (aheadRound < roundSizes.size())
                for (size_t k = roundStarts[aheadRound > 0 ? aheadRound - 1 : 0]; k < roundStarts[aheadRound + 1]; ++k) {
                    float const x = shapes[k].points ? shapes[k].points[0].x : shapes[k].e.x;
                    float const y = shapes[k].points ? shapes[k].points[0].y : shapes[k].e.y;
                    seeds.push_back({std::clamp(static_cast<int>(x), 0, canvases.ww - 1),
                                     std::clamp(static_cast<int>(y), 0, canvases.wh - 1),
                                     {}});
                }
            return static_cast<uint32_t>(seeds.size());
        };
        auto ahead = [&](uint32_t from, uint32_t to) {
            if (!c.readsWork)
                return;
            for (uint32_t k = from; k < to; ++k) {
                Seed& s = sets[aheadSet][k];
                float const* p = canvases.work.data() + 3 * (static_cast<size_t>(s.y) * canvases.ww + s.x);
                std::copy(p, p + 3, s.read);
            }
        };
        int checked = 0;
        auto decide = [&](StrokeBatch& batch, StrokeBatch const& earlier) {
            for (size_t k = roundStarts[round]; k < roundStarts[round + 1]; ++k) {
                batch.add(shapes[k]);
                stampInOrder({shapes[k]}, looks, painter);
            }
            if (c.readsWork) {
                for (Seed const& s : sets[decidingSet]) {
                    float pixel[3] = {s.read[0], s.read[1], s.read[2]};
                    earlier.replay(s.x, s.y, pixel);
                    batch.replay(s.x, s.y, pixel);
                    float const* expected = painter.work.data() + 3 * (static_cast<size_t>(s.y) * canvases.ww + s.x);
                    EXPECT_TRUE(std::equal(pixel, pixel + 3, expected)) << where << " round " << round;
                    ++checked;
                }
            }
            ++round;
            if (c.known == StrokeSeeds::kKnownEarly)
                decidingSet ^= 1;
            return round < roundSizes.size();
        };
        Pelqa::Artistic::runStrokeRounds(batches, 4, c.known, items, ahead, decide);
        EXPECT_EQ(round, roundSizes.size()) << where;
        EXPECT_TRUE(sameBits(painter.work, canvases.work)) << where;
        if (c.scale != 1.0f) {
            EXPECT_TRUE(sameBits(painter.full, canvases.full)) << where;
        }
        if (c.readsWork) {
            EXPECT_GT(checked, 100) << where;
        }
    }
}

// A stage whose items, work ahead or decisions throw, in either mode: the exception comes out, and
// nothing waits forever for the round's decisions, dabs or bands that will never come.
TEST(StrokeRounds, AFailureInAnyOfTheStagesCallsEndsTheStage)
{
    using Pelqa::Artistic::StrokeSeeds;
    enum class Thrower { kItems, kAhead, kDecide };
    struct Case {
        char const* what;
        Thrower thrower;
    };
    Case const cases[] = {{"items", Thrower::kItems}, {"ahead", Thrower::kAhead}, {"decide", Thrower::kDecide}};
    for (Case const& c : cases) {
        for (StrokeSeeds const known : {StrokeSeeds::kAfterDecisions, StrokeSeeds::kKnownEarly}) {
            Pelqa::Testing::Watchdog const watchdog(std::chrono::seconds(60),
                                                    std::string("StrokeRounds failure from ") + c.what);
            std::vector<Pelqa::Detail::PointT<float>> points;
            Canvases canvases(90, 100, 2.5f);
            std::vector<StrokeShape> const shapes = crowdedStrokes(canvases.ww, canvases.wh, points);
            BatchRotation batches({canvases.work.data(), canvases.ww, canvases.wh},
                                  {canvases.full.data(), canvases.fw, canvases.fh}, looksFor(2.5f),
                                  StrokeBatch::Replays::kYes, true);
            std::atomic<int> round{0};
            auto items = [&] {
                if (c.thrower == Thrower::kItems && round.load() == 3)
                    throw std::runtime_error(c.what);
                return 64u;
            };
            auto ahead = [&](uint32_t from, uint32_t) {
                if (c.thrower == Thrower::kAhead && round.load() >= 3 && from == 4)
                    throw std::runtime_error(c.what);
            };
            auto decide = [&](StrokeBatch& batch, StrokeBatch const&) {
                if (c.thrower == Thrower::kDecide && round.load() == 3)
                    throw std::runtime_error(c.what);
                for (int k = 0; k < 40; ++k)
                    batch.add(shapes[static_cast<size_t>(40 * round.load() + k) % shapes.size()]);
                ++round;
                return true;
            };
            try {
                Pelqa::Artistic::runStrokeRounds(batches, 4, known, items, ahead, decide);
                ADD_FAILURE() << c.what << ": no exception";
            } catch (std::runtime_error const& e) {
                EXPECT_STREQ(e.what(), c.what);
            }
            EXPECT_LE(round.load(), 4) << c.what;
        }
    }
}

} // namespace
