// The engine record computed from user-interface blocks, host values outside the ranges
// included, and the stroke budget it gives a frame.

#include "engines/draw/DrawCalc.h"
#include "engines/draw/filter/FilterDraw.h"

#include <gtest/gtest.h>

namespace Pelqa::Draw {
namespace {

TEST(DrawParamsCalc, DefaultsAtFullHdGiveTheStrokeBudget)
{
    GrafelDraw_paramsCalc const c = makeParamsCalc(GrafelDraw_paramsUi{});
    StrokeBudget const b = strokeBudget(1920, 1080, c);
    EXPECT_EQ(b.simple, 4800);
    EXPECT_EQ(b.complex, 4800);
    EXPECT_EQ(b.shading, 48);
    EXPECT_EQ(b.maxPoints, 200);
    // Frames under 13 pixels have no room for a stroke; 0 x 0 has nothing at all.
    EXPECT_EQ(strokeBudget(3, 4, c).maxPoints, 0);
    EXPECT_EQ(strokeBudget(13, 1, c).maxPoints, 1);
    EXPECT_EQ(strokeBudget(0, 0, c).simple, 0);
}

TEST(DrawParamsCalc, RecordFromTheUiBlockHeldInsideTheRanges)
{
    struct Case {
        const char* what;
        GrafelDraw_paramsUi ui;
        float refine, strokeWidth, simpleMinLength, simpleTone, shadingTone, dispersion, grade;
        int32_t simpleCount, complexCount, shadingCount;
        float postBlur, postNoise, postContrast;
    };
    GrafelDraw_paramsUi low{false, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, false, 5, 0, 0};
    GrafelDraw_paramsUi high{true, 100, 100, 100, 200, 100, 100, 200, 100, 100, 100, true, 50, 50, 100};
    // Host values beyond both ends: held at the ends (Refine 110 would otherwise divide by 0).
    GrafelDraw_paramsUi below{false, -5, -1, -100, -3, -1, -9, -50, -1, -1, -1, false, 0, -4, -7};
    GrafelDraw_paramsUi above{true, 110, 1000, 1000, 999, 101, 150, 100000, 300, 120, 200, true, 90, 51, 101};
    const Case cases[] = {
        {"defaults", GrafelDraw_paramsUi{}, 0.4f, 0.9444444f, 30.f, 0.75f, 0.1f, 0.15f, 0.5f, 6000, 6000, 60, 40.f, 10.f, 0.15f},
        {"low ends", low, 1.0f, 0.1f, 0.f, 0.f, 0.f, 0.f, 0.f, 0, 0, 0, 5.f, 0.f, 0.f},
        {"high ends", high, 0.1f, 2.0f, 200.f, 1.f, 1.f, 0.5f, 1.f, 10000, 10000, 2000, 50.f, 50.f, 1.f},
        {"below", below, 1.0f, 0.1f, 0.f, 0.f, 0.f, 0.f, 0.f, 0, 0, 0, 5.f, 0.f, 0.f},
        {"above", above, 0.1f, 2.0f, 200.f, 1.f, 1.f, 0.5f, 1.f, 10000, 10000, 2000, 50.f, 50.f, 1.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const GrafelDraw_paramsCalc c = makeParamsCalc(k.ui);
        EXPECT_EQ(c.blackWhite, k.ui.blackWhite);
        EXPECT_EQ(c.postProcessing, k.ui.postProcessing);
        EXPECT_NEAR(c.refine, k.refine, 1e-6);
        EXPECT_NEAR(c.strokeWidth, k.strokeWidth, 1e-6);
        EXPECT_FLOAT_EQ(c.simpleMinLength, k.simpleMinLength);
        EXPECT_FLOAT_EQ(c.simpleTone, k.simpleTone);
        EXPECT_FLOAT_EQ(c.shadingTone, k.shadingTone);
        EXPECT_FLOAT_EQ(c.dispersion, k.dispersion);
        EXPECT_FLOAT_EQ(c.grade, k.grade);
        EXPECT_EQ(c.simpleCount, k.simpleCount);
        EXPECT_EQ(c.complexCount, k.complexCount);
        EXPECT_EQ(c.shadingCount, k.shadingCount);
        EXPECT_FLOAT_EQ(c.postBlur, k.postBlur);
        EXPECT_FLOAT_EQ(c.postNoise, k.postNoise);
        EXPECT_FLOAT_EQ(c.postContrast, k.postContrast);
        // The fixed tuning of the engine.
        EXPECT_FLOAT_EQ(c.guideEpsRoot, 0.1f);
        EXPECT_EQ(c.maxLenBase, 250);
        EXPECT_EQ(c.coverageLimit, 5);
        EXPECT_EQ(c.simpleTries, 25);
        EXPECT_EQ(c.complexTries, 200);
        EXPECT_FLOAT_EQ(c.complexMinLength, 14.0f);
        EXPECT_FLOAT_EQ(c.shadingMinLength, 35.0f);
        EXPECT_EQ(c.maxCopies, 20);
        EXPECT_FLOAT_EQ(c.copyCostLimit, 0.9f);
        EXPECT_FLOAT_EQ(c.spreadThreshold, 0.05f);
    }
}

} // namespace
} // namespace Pelqa::Draw
