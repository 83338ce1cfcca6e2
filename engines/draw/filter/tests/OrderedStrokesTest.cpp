// Complex and shading strokes drawn side by side on every worker of this process against the
// same strokes drawn one after another: the coverage and the canvas must be the same to the bit.

#include "engines/draw/filter/ComplexTrace.h"
#include "engines/draw/filter/OrderedStrokes.h"
#include "engines/draw/filter/tests/PaintNow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Pelqa::Draw {
namespace {

// Smooth planes with ridges of edge strength, so that strokes are long and many of them compete
// for the same ridges.
struct Scene {
    int W, H, M;
    std::vector<float> E, T, direction, a, b;
    std::vector<int32_t> peaks;

    Scene(int w, int h, int m, unsigned seed) : W(w), H(h), M(m)
    {
        size_t const n = size_t(w) * h;
        E.resize(n);
        T.resize(n);
        direction.resize(2 * n);
        a.resize(n);
        b.resize(n);
        peaks.resize(n);
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
        // A little noise on the ridges gives local maxima all along them, as photos do.
        std::uniform_real_distribution<float> grain(0.0f, 0.02f);
        float const p1 = phase(gen), p2 = phase(gen), p3 = phase(gen);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t const i = size_t(y) * w + x;
                float const u = 0.21f * x + 2.0f * std::sin(0.07f * y + p1);
                E[i] = 0.12f * (1.0f + std::sin(u)) * (0.6f + 0.4f * std::cos(0.05f * x + 0.09f * y + p2)) + grain(gen);
                T[i] = 0.35f + 0.3f * std::sin(0.03f * x + p3) * std::cos(0.04f * y);
                // Along the lines of equal u, so along the ridges.
                float const gx = 0.21f, gy = 0.14f * std::cos(0.07f * y + p1);
                float const len = std::sqrt(gx * gx + gy * gy);
                direction[2 * i] = len > 0 ? gy / len : 0.0f;
                direction[2 * i + 1] = len > 0 ? -gx / len : -1.0f;
                a[i] = 0.1f * std::sin(0.05f * x);
                b[i] = 0.1f * std::cos(0.06f * y);
            }
        s_ClimbPeaks(w, h, E.data(), peaks.data());
    }
    StrokePlanes planes() const
    {
        return {W, H, M, E.data(), T.data(), direction.data(), peaks.data(), a.data(), b.data()};
    }
};

// The values every family of a frame shares.
StrokeFamily familyOf(StrokeMode mode)
{
    StrokeFamily f;
    f.mode = mode;
    f.inertia = 0.95f;
    f.copyCostLimit = 0.9f;
    f.coverageLimit = 5;
    f.mostCopies = 20;
    f.chromaWeight = 4.3f;
    return f;
}

StrokeFamily complexFamily(int tries)
{
    StrokeFamily f = familyOf(kComplexStroke);
    f.tries = tries;
    f.edgeThreshold = 0.045f;
    f.widthFactor = 1.6f;
    f.minimumLength = 6.0f;
    f.tone = 0.55f;
    f.costLimit = 1.0f;
    return f;
}

// A stroke traced on some coverage, told what later strokes covered and brought up to date, is
// the stroke traced afresh on the final coverage: for strokes whose stops, peaks and walks those
// later strokes hit.
TEST(OrderedStrokes, ComplexStrokeBroughtUpToDateIsTheStrokeTracedAfresh)
{
    Scene const scene(320, 200, 60, 9);
    StrokePlanes const planes = scene.planes();
    StrokeFamily const family = complexFamily(60);
    std::vector<float> const C(scene.E.size(), 0.0f);
    std::vector<int32_t> U(scene.E.size(), 0);
    ComplexTrace early, later, fresh;
    int changed = 0;
    for (uint32_t j = 0; j < 200; ++j) {
        traceComplexStroke(planes, family, U.data(), C.data(), j, early);
        // Strokes after it cover what they cover; it hears of every pixel covered or taken to
        // the limit.
        for (uint32_t k = 1000 + 3 * j; k < 1003 + 3 * j; ++k) {
            traceComplexStroke(planes, family, U.data(), C.data(), k, later);
            if (!later.kept)
                continue;
            for (int32_t i : later.footprint) {
                int32_t const old = U[size_t(i)]++;
                if (old == 0)
                    early.covered(i);
                if (old + 1 == family.coverageLimit)
                    early.reachedLimit(i);
            }
        }
        bool const told = early.changed || early.walkBlocked;
        updateComplexStroke(planes, family, U.data(), C.data(), early);
        traceComplexStroke(planes, family, U.data(), C.data(), j, fresh);
        ASSERT_EQ(early.kept, fresh.kept) << j;
        ASSERT_EQ(early.best, fresh.best) << j;
        if (fresh.kept) {
            ASSERT_EQ(early.shape.K, fresh.shape.K) << j;
            ASSERT_EQ(early.footprint, fresh.footprint) << j;
        }
        changed += told;
    }
    // Many strokes were touched by the ones after them.
    EXPECT_GT(changed, 40);
}

TEST(OrderedStrokes, ComplexStrokesOnEveryWorkerAreTheStrokesOneAfterAnother)
{
    Scene const scene(160, 120, 60, 3);
    StrokePlanes const planes = scene.planes();
    StrokeFamily const family = complexFamily(60);
    int32_t const count = 700;
    std::vector<float> const C(scene.E.size(), 0.0f);

    std::vector<int32_t> U(scene.E.size(), 0);
    StrokeBlends blends;
    drawComplexStrokes(planes, family, count, U.data(), C.data(), blends);
    std::vector<float> canvas(C);
    blends.paint(scene.W, scene.H, scene.T.data(), canvas.data());

    std::vector<int32_t> oneByOne(scene.E.size(), 0);
    StrokeBlends expectedBlends;
    ComplexTrace trace;
    int kept = 0;
    for (int32_t j = 0; j < count; ++j) {
        traceComplexStroke(planes, family, oneByOne.data(), C.data(), uint32_t(j), trace);
        if (!trace.kept)
            continue;
        ++kept;
        coverStroke(scene.W, scene.H, oneByOne.data(), trace.shape, trace.xs.data(), trace.ys.data());
        expectedBlends.add(trace.shape.K, trace.xs.data(), trace.ys.data(), trace.shape.r, trace.shape.tone,
                           trace.shape.tSeed);
    }
    std::vector<float> expected(C);
    expectedBlends.paint(scene.W, scene.H, scene.T.data(), expected.data());
    // Enough strokes that they crowd each other.
    EXPECT_GT(kept, 100);
    EXPECT_EQ(U, oneByOne);
    EXPECT_EQ(canvas, expected);
}

TEST(OrderedStrokes, ShadingStrokesOnEveryWorkerAreTheStrokesOneAfterAnother)
{
    Scene const scene(160, 120, 60, 5);
    StrokePlanes const planes = scene.planes();
    StrokeFamily family = familyOf(kShadingStroke);
    family.widthFactor = 3.2f;
    family.minimumLength = 8.0f;
    family.dispersion = 0.1f;
    family.tone = 0.3f;
    family.costLimit = 0.75f;
    // Start points close together, on a canvas and coverage that earlier strokes left.
    int32_t const count = 600;
    std::mt19937 gen(11);
    std::vector<int32_t> xs(count), ys(count);
    for (int32_t i = 0; i < count; ++i) {
        xs[size_t(i)] = int32_t(gen() % 160);
        ys[size_t(i)] = int32_t(gen() % 120);
    }
    std::vector<int32_t> U(scene.E.size(), 0);
    std::vector<float> C(scene.E.size(), 0.0f);
    for (size_t i = 0; i < U.size(); i += 7) {
        U[i] = 1;
        C[i] = 0.2f;
    }

    StrokeBlends blends;
    drawShadingStrokes(planes, family, count, xs.data(), ys.data(), U.data(), C.data(), blends);
    std::vector<float> canvas(C);
    blends.paint(scene.W, scene.H, scene.T.data(), canvas.data());

    std::vector<float> expected(C);
    std::vector<float> px(size_t(planes.M)), py(size_t(planes.M));
    std::vector<CopyOffsets> copies;
    int kept = 0, copiesPainted = 0;
    for (int32_t i = 0; i < count; ++i) {
        size_t const start = size_t(ys[size_t(i)]) * scene.W + xs[size_t(i)];
        if (U[start] > 0)
            continue;
        StrokeDraws random(StrokeFamilyKey::kShading, uint32_t(i));
        StrokeShape shape;
        if (!traceShadingStroke(planes, family, U.data(), xs[size_t(i)], ys[size_t(i)], expected[start], px.data(),
                                py.data(), random, shape, copies))
            continue;
        ++kept;
        copiesPainted += int(copies.size());
        Testing::paintNow(scene.W, scene.H, scene.T.data(), shape, px.data(), py.data(), copies, expected.data());
    }
    EXPECT_GT(kept, 100);
    EXPECT_GT(copiesPainted, 100);
    EXPECT_EQ(canvas, expected);
}

} // namespace
} // namespace Pelqa::Draw
