// The stroke tracer on small hand-made planes.

#include "engines/common/FrameRandom.h"
#include "engines/common/tests/TestPlanes.h"
#include "engines/draw/filter/ComplexTrace.h"
#include "engines/draw/filter/StrokeTracer.h"
#include "engines/draw/filter/tests/PaintNow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Pelqa::Draw {
namespace {

// The planes of one small frame, all uniform unless a test changes them.
struct Planes {
    int W, H;
    std::vector<float> E, T, direction, a, b, C;
    std::vector<int32_t> U;
    std::vector<float> xs, ys;
    FrameRandom sequence{0};
    SequenceDraws random{sequence};

    Planes(int w, int h, float tone, int M)
        : W(w), H(h), E(size_t(w) * h, 0.1f), T(size_t(w) * h, tone), direction(2 * size_t(w) * h, 0.0f),
          a(size_t(w) * h, 0.0f), b(size_t(w) * h, 0.0f), C(size_t(w) * h, 0.0f), U(size_t(w) * h, 0),
          xs(size_t(M)), ys(size_t(M))
    {
    }
    float c(int x, int y) const { return C[size_t(y) * W + x]; }

    // One stroke of the mode, painted at once; the direction plane is all zero unless set, so a
    // walk stays on its start pixel and appends points until the limit M. Simple strokes draw
    // from the frame's sequence, the others from values of their own (stroke 0 of their family).
    void trace(int mode, int M, float widthFactor, float minimumLength, int x0, int y0,
               int mostCopies = 0, float dispersion = 0.0f, float tone = 0.5f, int tries = 25)
    {
        StrokePlanes const planes{W, H, M, E.data(), T.data(), direction.data(), nullptr, a.data(), b.data()};
        StrokeFamily const family{mode, tries, 0.0f, widthFactor, minimumLength, dispersion, 0.9f,
                                  tone, 0.75f, 0.9f, 5, mostCopies, 4.3f};
        if (mode == kSimpleStroke) {
            StrokeBlends blends;
            s_TraceStroke(planes, family, U.data(), xs.data(), ys.data(), random, blends);
            blends.paint(W, H, T.data(), C.data());
        } else if (mode == kShadingStroke) {
            StrokeDraws draws(StrokeFamilyKey::kShading, 0);
            StrokeShape shape;
            std::vector<CopyOffsets> copies;
            bool const inside = x0 >= 0 && x0 < W && y0 >= 0 && y0 < H;
            if (traceShadingStroke(planes, family, U.data(), x0, y0, inside ? c(x0, y0) : 0.0f, xs.data(), ys.data(),
                                   draws, shape, copies))
                Testing::paintNow(W, H, T.data(), shape, xs.data(), ys.data(), copies, C.data());
        } else {
            ComplexTrace complex;
            traceComplexStroke(planes, family, U.data(), C.data(), 0, complex);
            if (complex.kept) {
                coverStroke(W, H, U.data(), complex.shape, complex.xs.data(), complex.ys.data());
                Testing::paintNow(W, H, T.data(), complex.shape, complex.xs.data(), complex.ys.data(), {}, C.data());
            }
        }
    }
};

// The climb written as the tracer's rule says: the strictly greatest of the clipped 3 x 3
// window, first in scan order, until the position stays.
int32_t walkedClimb(std::vector<float> const& E, int w, int h, int x, int y)
{
    for (;;) {
        int mx = x, my = y;
        for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
            for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx)
                if (E[yy * w + xx] > E[my * w + mx])
                    mx = xx, my = yy;
        if (mx == x && my == y)
            return y * w + x;
        x = mx;
        y = my;
    }
}

TEST(StrokeTracer, ClimbPeaksEqualTheWalkedClimbOnEveryPixel)
{
    for (auto [w, h] : Pelqa::Testing::planeSizes()) {
        // Coarse levels give plateaus, where only a strictly greater value may move the climb.
        std::vector<float> E = Pelqa::Testing::randomPlane(size_t(w) * h, 0.0f, 1.0f, unsigned(w * 7 + h));
        for (float& v : E)
            v = std::floor(v * 4.0f) / 4.0f;
        std::vector<int32_t> peaks(E.size(), -1);
        s_ClimbPeaks(w, h, E.data(), peaks.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(peaks[y * w + x], walkedClimb(E, w, h, x, y)) << w << "x" << h << " at " << x << "," << y;
    }
}

TEST(StrokeTracer, DirectionsRunAcrossTheGradient)
{
    float const gx[] = {1.0f, 0.0f, 0.0f, -3.0f};
    float const gy[] = {0.0f, 2.0f, 0.0f, 4.0f};
    float dir[8];
    s_MakeDirections(4, gx, gy, dir);
    // (sin θ, -cos θ) of θ = atan2(gy, gx), and θ = 0 where there is no gradient.
    for (int i = 0; i < 4; ++i) {
        float const theta = std::atan2(gy[i], gx[i]);
        EXPECT_NEAR(dir[2 * i], std::sin(theta), 1e-6) << i;
        EXPECT_NEAR(dir[2 * i + 1], -std::cos(theta), 1e-6) << i;
    }
}

// A shading stroke on a uniform tone 0.25 with an empty canvas: best = T - C = 0.25, the radius
// is 1.6 * (0.25 + 1.5 * 0.25) + 1 = 2, and with no direction the walk holds exactly M points.
// The acceptance threshold is minimumLength / 1.5 + 2.5.
TEST(StrokeTracer, ShadingStrokeAcceptanceRadiusAndPointLimit)
{
    int const M = 40;
    float const atThreshold = (M - 2.5f) * 1.5f;   // threshold exactly M: rejected (strict)
    {
        Planes p(9, 9, 0.25f, M);
        p.trace(kShadingStroke, M, 1.6f, atThreshold, 4, 4);
        EXPECT_TRUE(std::all_of(p.C.begin(), p.C.end(), [](float v) { return v == 0.0f; }));
    }
    Planes p(9, 9, 0.25f, M);
    p.trace(kShadingStroke, M, 1.6f, atThreshold - 0.01f, 4, 4);
    EXPECT_GT(p.c(4, 4), 0.0f);
    EXPECT_GT(p.c(5, 5), 0.0f);   // distance sqrt(2) < 2
    // Exactly r away paints nothing; neither does anything further.
    for (auto [x, y] : {std::pair{6, 4}, {2, 4}, {4, 6}, {4, 2}, {6, 6}, {0, 0}})
        EXPECT_EQ(p.c(x, y), 0.0f) << x << "," << y;
    // Shading strokes leave the coverage alone.
    EXPECT_TRUE(std::all_of(p.U.begin(), p.U.end(), [](int32_t u) { return u == 0; }));
    // M points at one place, each blended once: C = target * (1 - (1 - tone)^M) at the centre
    // (weight = tone there), with target = 0.25 T + 0.25 + 0.5 T.
    float const target = 0.25f * 0.25f + 0.25f + 0.5f * 0.25f;
    EXPECT_NEAR(p.c(4, 4), target * (1.0f - std::pow(0.5f, float(M))), 1e-5);
}

// A stroke is kept when K > minimumLength / (5 best + 0.25) + 2.5. Shading strokes give
// best = T - C at their start, so a canvas already darker than the target makes the strength
// negative, and the length asked for is then at most a few points; a strength of exactly 0 asks
// for no finite length and is rejected. The walk is held in place, so K = M.
TEST(StrokeTracer, AcceptanceFollowsTheStrengthOfTheStart)
{
    // In float, 5 * -0.05f rounds to exactly -0.25f: a start darker by 0.05f is the zero case.
    ASSERT_EQ(5.0f * (0.0f - 0.05f) + 0.25f, 0.0f);
    struct Case {
        char const* what;
        float target, canvas, widthFactor, minimumLength;
        int M;
        bool kept;
    };
    Case const cases[] = {
        // strength 1.5: the threshold is 10 / 1.5 + 2.5 = 9.17 points
        {"positive, too short", 0.25f, 0.0f, 1.6f, 10.0f, 9, false},
        {"positive, long enough", 0.25f, 0.0f, 1.6f, 10.0f, 10, true},
        // strength 0: an infinite threshold, or not a number with a minimum length of 0
        {"zero", 0.0f, 0.05f, 1.6f, 10.0f, 40, false},
        {"zero, minimum 0", 0.0f, 0.05f, 1.6f, 0.0f, 40, false},
        // strength -0.25: the threshold is -37.5, so one point is enough
        {"negative, one point", 0.0f, 0.1f, 1.6f, 10.0f, 1, true},
        // strength -4.75: the threshold is 2 / -4.75 + 2.5 = 2.08 points
        {"strongly negative, two points", 0.0f, 1.0f, 0.5f, 2.0f, 2, false},
        {"strongly negative, three points", 0.0f, 1.0f, 0.5f, 2.0f, 3, true},
    };
    for (Case const& c : cases) {
        Planes p(9, 9, c.target, c.M);
        std::fill(p.C.begin(), p.C.end(), c.canvas);
        p.trace(kShadingStroke, c.M, c.widthFactor, c.minimumLength, 4, 4);
        EXPECT_EQ(p.c(4, 4) != c.canvas, c.kept) << c.what;
    }
}

TEST(StrokeTracer, ShadingCopiesWithoutDispersionRepaintTheStroke)
{
    int const M = 4;
    Planes p(9, 9, 0.25f, M);
    p.trace(kShadingStroke, M, 1.6f, 0.0f, 4, 4, 20, 0.0f, 0.1f);
    // The stroke's first value picks the number of copies: two per step outwards, each painted
    // because the copies cost nothing here.
    StrokeDraws reference(StrokeFamilyKey::kShading, 0);
    int const n = reference.draw() % 21;
    int const paints = M * (1 + 4 * n);   // 2n copies on each of the two sides
    float const target = 0.25f * 0.25f + 0.25f + 0.5f * 0.25f;
    EXPECT_NEAR(p.c(4, 4), target * (1.0f - std::pow(0.9f, float(paints))), 1e-4) << n;
}

// Simple strokes count their coverage at once (the next stroke reads it) and leave the canvas to
// their blends, painted after the stage.
TEST(StrokeTracer, SimpleStrokesCountCoverageAtOnceAndRecordTheirBlends)
{
    // Textured planes, so that strokes of every length and width overlap.
    int const W = 61, H = 47, M = 30;
    Planes p(W, H, 0.5f, M);
    p.E = Pelqa::Testing::randomPlane(size_t(W) * H, 0.0f, 0.3f, 11);
    p.T = Pelqa::Testing::randomPlane(size_t(W) * H, 0.0f, 1.0f, 12);
    std::vector<float> const angles = Pelqa::Testing::randomPlane(size_t(W) * H, 0.0f, 6.2831853f, 13);
    for (size_t i = 0; i < angles.size(); ++i) {
        p.direction[2 * i] = std::sin(angles[i]);
        p.direction[2 * i + 1] = -std::cos(angles[i]);
    }
    StrokePlanes const planes{W, H, M, p.E.data(), p.T.data(), p.direction.data(), nullptr, p.a.data(), p.b.data()};
    StrokeFamily const family{kSimpleStroke, 25, 0.06f, 1.8f, 3.0f, 0.0f, 0.8f, 0.7f, 0.03f, 0.9f, 5, 20, 4.3f};
    StrokeBlends blends;
    std::vector<int32_t> counted = p.U;
    for (int k = 0; k < 60; ++k) {
        size_t const before = static_cast<size_t>(std::count(p.U.begin(), p.U.end(), 0));
        s_TraceStroke(planes, family, p.U.data(), p.xs.data(), p.ys.data(), p.random, blends);
        EXPECT_LE(static_cast<size_t>(std::count(p.U.begin(), p.U.end(), 0)), before);
    }
    EXPECT_NE(p.U, counted);
    EXPECT_TRUE(std::all_of(p.C.begin(), p.C.end(), [](float v) { return v == 0.0f; }));
    ASSERT_FALSE(blends.empty());
    blends.paint(W, H, p.T.data(), p.C.data());
    EXPECT_NE(p.C, std::vector<float>(p.C.size(), 0.0f));
}

TEST(StrokeTracer, CoveredStartsGiveNoStroke)
{
    int const M = 20;
    {
        // A shading point on a covered pixel.
        Planes p(9, 9, 0.25f, M);
        p.U[4 * 9 + 4] = 1;
        p.trace(kShadingStroke, M, 1.6f, 0.0f, 4, 4);
        EXPECT_TRUE(std::all_of(p.C.begin(), p.C.end(), [](float v) { return v == 0.0f; }));
    }
    for (int mode : {kSimpleStroke, kComplexStroke}) {
        // Every candidate ends on a covered pixel.
        Planes p(9, 9, 0.25f, M);
        std::fill(p.U.begin(), p.U.end(), 1);
        p.trace(mode, M, 1.6f, 0.0f, 4, 4);
        EXPECT_TRUE(std::all_of(p.C.begin(), p.C.end(), [](float v) { return v == 0.0f; })) << mode;
        EXPECT_TRUE(std::all_of(p.U.begin(), p.U.end(), [](int32_t u) { return u == 1; })) << mode;
    }
}

TEST(StrokeTracer, SimpleStrokeStartsOnTheEdgeMaximumAndCountsCoverage)
{
    // One ridge of edge strength on column 6; the climb from anywhere in reach ends on it.
    int const W = 12, H = 8, M = 30;
    Planes p(W, H, 0.25f, M);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            p.E[y * W + x] = 0.5f - 0.05f * std::abs(x - 6) + 0.001f * y;
    p.trace(kSimpleStroke, M, 1.6f, 0.0f, 0, 0);
    // The top of the ridge is (6, 7): every candidate climbs there, and the stroke paints it.
    EXPECT_GT(p.c(6, 7), 0.0f);
    EXPECT_GT(p.U[7 * W + 6], 0);
    // Simple strokes count every covering point: with the walk held in place, M of them.
    EXPECT_EQ(p.U[7 * W + 6], M);
}

TEST(StrokeTracer, WalksStopAtTheFrameAndFollowTheDirection)
{
    // Directions all along +x: the stroke runs along its row to both borders and no further.
    int const W = 30, H = 5, M = 400;
    Planes p(W, H, 0.25f, M);
    for (size_t i = 0; i < p.direction.size(); i += 2)
        p.direction[i] = 1.0f;
    p.trace(kShadingStroke, M, 1.6f, 0.0f, 15, 2);
    for (int x = 0; x < W; ++x)
        EXPECT_GT(p.c(x, 2), 0.0f) << x;
    // Radius 2, so rows 0 and 4 are exactly r away from row 2 and stay white.
    for (int x = 0; x < W; ++x) {
        EXPECT_EQ(p.c(x, 0), 0.0f) << x;
        EXPECT_EQ(p.c(x, 4), 0.0f) << x;
    }
}

} // namespace
} // namespace Pelqa::Draw
