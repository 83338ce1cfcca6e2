/*
 * Tests stroke tracing on tiny flat images. TraceEdgeStroke is checked following a column from a
 * seed and stopping at a colour change, the image edge or a length limit. walkStraightStroke is
 * checked keeping or rejecting a walk by its length, and drawEdgeStrokes is checked painting a
 * one-point stroke.
 */
#include "engines/artistic/filter/SeedMask.h"
#include "engines/artistic/filter/StrokeStages.h"
#include "engines/artistic/filter/StrokeTracing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pelqa::Detail::PointT;
using Pelqa::Detail::SizeT;

// A work image of w x h of one colour, with zero gradients.
struct FlatWork {
    int w, h;
    // image and canvas hold three floats per pixel, gx and gy one; the canvas starts white at 1.
    std::vector<float> image, gx, gy, canvas;
    std::vector<uint8_t> mask;
    FlatWork(int w_, int h_, float v)
        : w(w_), h(h_), image(3 * w * h, v), gx(w * h, 0.f), gy(w * h, 0.f),
          canvas(3 * w * h, 1.f), mask(w * h, 0)
    {
    }
};

TEST(TraceEdgeStroke, FlatRegionRunsVerticallyDownwardForwards)
{
    FlatWork work(5, 9, 0.4f);
    struct Case {
        int direction;
        float firstY, lastY;
    };
    for (Case c : {Case{+1, 5.f, 8.f}, Case{-1, 3.f, 0.f}}) {
        // points[0] already holds the seed, so count starts at 1 and the trace appends after it.
        std::vector<PointT<float>> points(Pelqa::edgeStrokeCapacity(20.f, 1.f));
        points[0] = {2.f, 4.f};
        int32_t count = 1;
        Pelqa::TraceEdgeStroke(work.w, work.h, 2, 4, c.direction, count, 1.f, 0.1f, 20.f, 0.02f,
                               points.data(), work.image.data(), work.gx.data(), work.gy.data());
        // From y = 4 the trace adds rows 5..8 going down or 3..0 going up: four points plus the
        // seed.
        ASSERT_EQ(count, 5) << c.direction; // stops at the image's edge
        EXPECT_FLOAT_EQ(points[1].y, c.firstY);
        EXPECT_FLOAT_EQ(points[4].y, c.lastY);
        for (int k = 1; k < count; ++k)
            EXPECT_NEAR(points[k].x, 2.f, 1e-5f);
    }
}

TEST(TraceEdgeStroke, StopsAtColourChangeAndLength)
{
    FlatWork work(5, 20, 0.4f);
    // Brightens row 12 of the 0.4 image to 0.9 so the trace down from the seed meets a colour
    // change.
    for (int x = 0; x < 5; ++x)
        for (int ch = 0; ch < 3; ++ch)
            work.image[3 * (12 * 5 + x) + ch] = 0.9f; // row 12 differs
    std::vector<PointT<float>> points(Pelqa::edgeStrokeCapacity(30.f, 1.f));
    points[0] = {2.f, 4.f};
    int32_t count = 1;
    Pelqa::TraceEdgeStroke(work.w, work.h, 2, 4, +1, count, 1.f, 0.1f, 30.f, 0.02f, points.data(),
                           work.image.data(), work.gx.data(), work.gy.data());
    EXPECT_EQ(count, 8); // rows 5..11
    // Reset to the seed alone so the second trace starts again from (2, 4), now with a length
    // limit of 3.
    count = 1;
    Pelqa::TraceEdgeStroke(work.w, work.h, 2, 4, +1, count, 1.f, 0.1f, 3.f, 0.02f, points.data(),
                           work.image.data(), work.gx.data(), work.gy.data());
    EXPECT_EQ(count, 4); // three steps of length 1
}

struct StraightCase {
    char const* name;
    float maxLength;
    float minLength;
    bool kept;
    float length;
};

TEST(StraightStrokes, WalkKeepsOnlyStrokesLongerThanTheMinimum)
{
    // An isolated pixel of its own colour: each walk passes the seed, steps once and stops.
    StraightCase const cases[] = {
        {"zero length is rejected", 0.f, 0.f, false, 0.f},
        {"two steps are kept", 10.f, 0.f, true, 2.f},
        {"two steps not above the minimum", 10.f, 2.f, false, 2.f},
    };
    for (StraightCase const& c : cases) {
        // A fresh 0.8 image for each case, with the seed pixel (4, 4) set to 0.1.
        FlatWork work(9, 9, 0.8f);
        for (int ch = 0; ch < 3; ++ch)
            work.image[3 * (4 * 9 + 4) + ch] = 0.1f;
        // With maxLength 0 the walk has length 0 and is rejected; with a minimum of 2, a length of
        // exactly 2 is also rejected.
        Pelqa::StraightWalk const walked = Pelqa::walkStraightStroke(SizeT<int>{9, 9}, 4, 4, 1.f, 0.01f, c.minLength,
                                                                     c.maxLength, 0.f, work.image.data());
        EXPECT_EQ(walked.kept, c.kept) << c.name;
        EXPECT_FLOAT_EQ(walked.length, c.length) << c.name;
    }
}

TEST(StraightStrokes, WalkRunsBothWaysAtTheAngle)
{
    FlatWork work(10, 10, 0.2f);
    // Angle 90 degrees walks along the row: (-sin a, cos a) = (-1, 0), maxLength each way.
    Pelqa::StraightWalk const walked =
        Pelqa::walkStraightStroke(SizeT<int>{10, 10}, 5, 5, 1.f, 0.01f, 0.f, 3.f, 1.5707964f, work.image.data());
    ASSERT_TRUE(walked.kept);
    // From (5, 5) the walk goes 3 each way along the row, ending at x = 2 and x = 8 for a length
    // of 6.
    EXPECT_NEAR(walked.length, 6.f, 1e-4f);
    EXPECT_NEAR(walked.e.x, 2.f, 1e-4f);
    EXPECT_NEAR(walked.f.x, 8.f, 1e-4f);
    EXPECT_NEAR(walked.e.y, 5.f, 1e-4f);
    EXPECT_NEAR(walked.f.y, 5.f, 1e-4f);
}

TEST(EdgeStrokes, OnePointStrokeIsStampedOnceWithFullStrength)
{
    // A 1 x 1 work image: both halves leave the image at their first step.
    FlatWork work(1, 1, 0.f);
    // One stroke: order lists pixel 0 and angles gives it angle 0.
    std::vector<int32_t> order = {0};
    std::vector<float> angles = {0.f};
    Pelqa::GrafelArtistic_paramsCalc p;
    p.edgeStrokeCount = 1;
    p.edgeAlpha = 1.f;
    p.edgeWidth = 1.f;
    p.maxLength = 5.f;
    p.step = 1.f;
    p.edgeAccuracy = 0.1f;
    Pelqa::FrameRandom random;
    Pelqa::Artistic::StrokeFrame frame;
    frame.full = {1, 1};
    frame.work = {1, 1};
    frame.image = work.image.data();
    frame.workCanvas = work.canvas.data();
    // Both canvas pointers share one buffer, since the work and full frames are both 1 x 1.
    frame.fullCanvas = work.canvas.data();
    frame.gx = work.gx.data();
    frame.gy = work.gy.data();
    frame.mask = work.mask.data();
    frame.order = order.data();
    frame.angles = angles.data();
    frame.params = &p;
    frame.random = &random;
    EXPECT_EQ(Pelqa::Artistic::drawEdgeStrokes(frame, 1), 1);
    // With edgeAlpha 1 the white canvas takes the image colour 0 in all three channels.
    EXPECT_EQ(work.canvas, std::vector<float>(3, 0.f));
}

} // namespace
