#include "engines/artistic/filter/StrokeRounds.h"
#include "engines/artistic/filter/tests/StrokeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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
// there, at the seeds of the strokes of those two rounds (which they paint over).
TEST(StrokeRounds, PaintStrokesInTheOrderDecidedAndDecisionsSeeEveryStrokeBeforeThem)
{
    // Strokes decided per round; 0 is a round that decides nothing.
    std::vector<int> const roundSizes = {1, 17, 0, 40, 3, 29, 0, 0, 51, 2, 9, 8};
    for (float const scale : {1.0f, 2.5f})
        for (bool const readsWork : {true, false}) {
            std::string const where = "scale " + std::to_string(scale) + " readsWork " + std::to_string(readsWork);
            std::vector<Pelqa::Detail::PointT<float>> points;
            // 90 x 100: several bands on each canvas, none of them full.
            Canvases canvases(90, 100, scale);
            std::vector<StrokeShape> const shapes = crowdedStrokes(canvases.ww, canvases.wh, points);
            StrokeLooks const looks = looksFor(scale);
            Canvases painter = canvases;
            BatchRotation batches({canvases.work.data(), canvases.ww, canvases.wh},
                                  {canvases.full.data(), canvases.fw, canvases.fh}, looks,
                                  readsWork ? StrokeBatch::Replays::kYes : StrokeBatch::Replays::kNo, readsWork);

            size_t round = 0;
            size_t decided = 0;
            size_t lastRoundFrom = 0;
            // The seeds of a round: the pixels of the first dabs of the last round's strokes and of
            // its own.
            struct Seed {
                int x;
                int y;
                float read[3];
            };
            std::vector<Seed> seeds;
            auto seedsOfRound = [&] {
                seeds.clear();
                size_t const to = std::min(shapes.size(), decided + static_cast<size_t>(roundSizes[round]));
                for (size_t k = lastRoundFrom; k < to; ++k) {
                    float const x = shapes[k].points ? shapes[k].points[0].x : shapes[k].e.x;
                    float const y = shapes[k].points ? shapes[k].points[0].y : shapes[k].e.y;
                    seeds.push_back({std::clamp(static_cast<int>(x), 0, canvases.ww - 1),
                                     std::clamp(static_cast<int>(y), 0, canvases.wh - 1),
                                     {}});
                }
            };
            seedsOfRound();
            int checked = 0;
            auto ahead = [&](uint32_t from, uint32_t to) {
                if (!readsWork)
                    return;
                for (uint32_t k = from; k < to; ++k) {
                    float const* p = canvases.work.data() + 3 * (static_cast<size_t>(seeds[k].y) * canvases.ww + seeds[k].x);
                    std::copy(p, p + 3, seeds[k].read);
                }
            };
            auto decide = [&](StrokeBatch& batch, StrokeBatch const& earlier) {
                size_t const to = std::min(shapes.size(), decided + static_cast<size_t>(roundSizes[round]));
                for (size_t k = decided; k < to; ++k) {
                    batch.add(shapes[k]);
                    stampInOrder({shapes[k]}, looks, painter);
                }
                if (readsWork) {
                    for (Seed const& s : seeds) {
                        float pixel[3] = {s.read[0], s.read[1], s.read[2]};
                        earlier.replay(s.x, s.y, pixel);
                        batch.replay(s.x, s.y, pixel);
                        float const* expected =
                            painter.work.data() + 3 * (static_cast<size_t>(s.y) * canvases.ww + s.x);
                        EXPECT_TRUE(std::equal(pixel, pixel + 3, expected)) << where << " round " << round;
                        ++checked;
                    }
                }
                lastRoundFrom = decided;
                decided = to;
                ++round;
                if (round == roundSizes.size() || decided == shapes.size())
                    return false;
                seedsOfRound();
                return true;
            };
            Pelqa::Artistic::runStrokeRounds(batches, 4, [&] { return static_cast<uint32_t>(seeds.size()); }, ahead,
                                             decide);
            EXPECT_EQ(round, roundSizes.size()) << where;
            EXPECT_TRUE(sameBits(painter.work, canvases.work)) << where;
            if (scale != 1.0f) {
                EXPECT_TRUE(sameBits(painter.full, canvases.full)) << where;
            }
            if (readsWork) {
                EXPECT_GT(checked, 100) << where;
            }
        }
}

} // namespace
