/*
 * Checks that a StrokeBatch paints, bit for bit, what stampInOrder leaves when one painter stamps
 * every dab of every stroke in turn. Both brush modes and the scales 1 and 2.5 are covered.
 * Strokes go in through add, and the fixtures' paintBatch runs prepare, makeDabs, paintBand and
 * clear. The second test asks replay for each work pixel before painting, then compares.
 */
#include "engines/artistic/filter/tests/StrokeFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pelqa::Artistic::StrokeBatch;
using Pelqa::Artistic::StrokeLooks;
using Pelqa::Artistic::StrokeShape;
using namespace Pelqa::Artistic::Testing;

TEST(StrokeBatch, PaintsLikeOnePainterStampingItsStrokesInOrder)
{
    // useBaselineBrushOnly is a process-wide switch, so it is reset to false at the end for the
    // tests that follow.
    for (bool const baseline : {false, true}) {
        Pelqa::Artistic::useBaselineBrushOnly(baseline);
        for (float const scale : {1.0f, 2.5f}) {
            std::vector<Pelqa::Detail::PointT<float>> points;
            // 75 x 53: neither side a multiple of the bands or cells.
            Canvases expected(75, 53, scale);
            std::vector<StrokeShape> const shapes = crowdedStrokes(expected.ww, expected.wh, points);
            StrokeLooks const looks = looksFor(scale);
            // Copied before stampInOrder runs, so both canvas pairs start from the same pixels.
            Canvases actual = expected;
            stampInOrder(shapes, looks, expected);
            StrokeBatch batch({actual.work.data(), actual.ww, actual.wh}, {actual.full.data(), actual.fw, actual.fh},
                              looks);
            // Two batches: the second paints over the first.
            for (size_t k = 0; k < shapes.size(); ++k) {
                batch.add(shapes[k]);
                // crowdedStrokes gives 160 strokes, so the first paint comes after stroke 80 and
                // the second batch holds the other 80.
                if (k + 1 == shapes.size() / 2)
                    paintBatch(batch);
            }
            paintBatch(batch);
            EXPECT_TRUE(sameBits(expected.work, actual.work)) << "scale " << scale << " baseline " << baseline;
            // At scale 1 stampInOrder skips the full canvas, so there is nothing to compare it
            // with.
            if (scale != 1.0f) {
                EXPECT_TRUE(sameBits(expected.full, actual.full)) << "scale " << scale << " baseline " << baseline;
            }
        }
    }
    Pelqa::Artistic::useBaselineBrushOnly(false);
}

// Every pixel of the work canvas, brought up to date from its value before the batch with the
// strokes added so far, is what painting them leaves there; a pixel no stroke comes near is left.
TEST(StrokeBatch, ReplayGivesEachPixelWhatPaintingGivesIt)
{
    for (bool const baseline : {false, true}) {
        Pelqa::Artistic::useBaselineBrushOnly(baseline);
        std::vector<Pelqa::Detail::PointT<float>> points;
        Canvases canvases(75, 53, 2.0f);
        std::vector<StrokeShape> const all = crowdedStrokes(canvases.ww, canvases.wh, points);
        std::vector<StrokeShape> const shapes(all.begin(), all.begin() + 40);
        StrokeLooks const looks = looksFor(2.0f);
        std::vector<float> const before = canvases.work;
        StrokeBatch batch({canvases.work.data(), canvases.ww, canvases.wh},
                          {canvases.full.data(), canvases.fw, canvases.fh}, looks);
        for (StrokeShape const& s : shapes)
            batch.add(s);
        std::vector<float> replayed = before;
        int covered = 0;
        for (int y = 0; y < canvases.wh; ++y)
            for (int x = 0; x < canvases.ww; ++x) {
                // Each pixel is three floats; replay updates that pixel of the copy taken before
                // the batch, and its results are summed into covered.
                covered += batch.replay(x, y, replayed.data() + 3 * (static_cast<size_t>(y) * canvases.ww + x));
            }
        EXPECT_GT(covered, 0);
        // Runs only after every replay, since paintBatch ends by clearing the batch.
        paintBatch(batch);
        EXPECT_TRUE(sameBits(replayed, canvases.work)) << "baseline " << baseline;
    }
    Pelqa::Artistic::useBaselineBrushOnly(false);
}

} // namespace
