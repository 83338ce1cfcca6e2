#include "engines/artistic/ArtisticCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Pelqa::Artistic;
using Pelqa::GrafelArtistic_paramsCalc;

namespace {

GrafelArtistic_paramsUi withSimplicity(int32_t simplicity)
{
    GrafelArtistic_paramsUi ui;
    ui.simplicity = simplicity;
    return ui;
}

// The size-dependent fields, computed exactly (single precision where the record is float).
struct Expected {
    int32_t workWidth, workHeight;
    float scale;
    int32_t transcateRadius, colourThreshold;
    float step, maxLength, strokeWidth, edgeWidth;
    int32_t strokeCount, edgeStrokeCount, blurRadius;
    float blurEps;
};

void expectRecord(const GrafelArtistic_paramsCalc& calc, const Expected& e, int32_t w, int32_t h)
{
    const WorkSize work = workSize(w, h, calc.scale);
    EXPECT_EQ(work.width, e.workWidth);
    EXPECT_EQ(work.height, e.workHeight);
    EXPECT_EQ(calc.scale, e.scale);
    EXPECT_EQ(calc.transcateRadius, e.transcateRadius);
    EXPECT_EQ(calc.colourThreshold, e.colourThreshold);
    EXPECT_EQ(calc.step, e.step);
    EXPECT_EQ(calc.maxLength, e.maxLength);
    EXPECT_EQ(calc.strokeWidth, e.strokeWidth);
    EXPECT_EQ(calc.edgeWidth, e.edgeWidth);
    EXPECT_EQ(calc.strokeCount, e.strokeCount);
    EXPECT_EQ(calc.edgeStrokeCount, e.edgeStrokeCount);
    EXPECT_EQ(calc.blurRadius, e.blurRadius);
    EXPECT_EQ(calc.blurEps, e.blurEps);
}

} // namespace

TEST(ArtisticParamsCalc, SizeDependentFieldsForFramesAndSampling)
{
    struct Case {
        const char* what;
        GrafelArtistic_paramsUi ui;
        int32_t w, h;
        SamplingRatio x, y;
        Expected e;
    };
    const SamplingRatio full{1, 1}, half{1, 2};
    const Case cases[] = {
        {"HD, simplicity 0: the work image is the frame", withSimplicity(0), 1920, 1080, full, full,
         {1920, 1080, 1.0f, 3, 50, 1.1527612209320068f, 100.13214111328125f, 2.5033035278320312f,
          3.003964424133301f, 25033, 6508, 4, 6.007928848266602f}},
        // The same picture as a half-resolution proxy: the same stroke counts, half the lengths.
        {"half-size proxy of the same picture", withSimplicity(0), 960, 540, half, half,
         {960, 540, 1.0f, 3, 50, 1.1527612209320068f, 50.066070556640625f, 1.2516517639160156f,
          1.5019822120666504f, 25033, 6508, 3, 3.003964424133301f}},
        {"UHD, simplicity 50", withSimplicity(50), 3840, 2160, full, full,
         {1536, 864, 2.5f, 2, 40, 1.0374089479446411f, 80.105712890625f, 2.0026426315307617f,
          2.4031713008880615f, 20026, 5206, 3, 4.806342601776123f}},
        {"HD, simplicity 33", withSimplicity(33), 1920, 1080, full, full,
         {964, 542, 1.9900000095367432f, 1, 25, 0.8655501008033752f, 50.269107818603516f,
          1.256727695465088f, 1.508073329925537f, 12567, 3267, 3, 3.016146659851074f}},
        {"tiny frame at simplicity 100: radius and threshold stay at 1", withSimplicity(100), 10, 10, full, full,
         {2, 2, 4.0f, 1, 1, 0.576740562915802f, 0.12856486439704895f, 0.0032141217961907387f,
          0.0038569460157305002f, 32, 8, 0, 0.0077138920314610004f}},
        {"horizontal half sampling only", withSimplicity(0), 1280, 720, half, full,
         {1280, 720, 1.0f, 3, 60, 1.27225923538208f, 90.65874481201172f, 2.2664685249328613f,
          2.7197623252868652f, 30219, 7857, 3, 4.005285263061523f}},
        // 60000² overflows 32 bits: the diagonal must not wrap. Strokes are sized by the diagonal
        // of a frame of 8:1 with as many pixels, sqrt(65/8 * 60000) / 2200 = 0.31737 (counts,
        // radius, step, lengths, widths); the blur keeps the frame's own diagonal.
        {"very wide frame", withSimplicity(0), 60000, 1, full, full,
         {60000, 1, 1.0f, 1, 15, 0.75880461931228638f, 31.736909866333008f, 0.79342275857925415f,
          0.95210731029510498f, 7934, 2062, 22, 163.63636779785156f}},
        // Sampled 1/64 across, 4096 x 48 stands for a 262144 x 48 picture: also held at 8:1.
        // Widths and lengths are held at twice the work image's own (2 x 0.5745 here).
        {"strip sampled coarsely along its length", withSimplicity(0), 4096, 48, {1, 64}, full,
         {4096, 48, 1.0f, 13, 229, 3.2232937812805176f, 114.89988708496094f, 2.8724970817565918f,
          3.4469966888427734f, 114899, 29873, 5, 11.171675682067871f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRecord(makeParamsCalc(c.ui, c.w, c.h, c.x, c.y), c.e, c.w, c.h);
    }
}

TEST(ArtisticParamsCalc, ValueFieldsFollowTheUiBlock)
{
    GrafelArtistic_paramsUi ui;
    ui.blackWhite = true;
    ui.accuracy = 40;
    ui.edgeAccuracy = 75;
    ui.strokeLightness = 60;
    ui.edgeLightness = 80;
    ui.angle = 90;
    ui.edgeLevel = 7;
    ui.grade = 85;
    ui.preBlur = false;
    ui.postProcessing = true;
    ui.postBlur = 30;
    ui.postNoise = 18;
    ui.postContrast = 15;
    const GrafelArtistic_paramsCalc calc = makeParamsCalc(ui, 640, 480, {1, 1}, {1, 1});
    EXPECT_TRUE(calc.blackWhite);
    EXPECT_EQ(calc.candidates, 25);
    // Each slider spans its engine range from the table: 40 of 0..0.025, 75 of 0..0.05, ...
    EXPECT_FLOAT_EQ(calc.accuracy, 0.01f);
    EXPECT_FLOAT_EQ(calc.edgeAccuracy, 0.0375f);
    EXPECT_EQ(calc.minLength, 0.0f);
    EXPECT_FLOAT_EQ(calc.strokeAlpha, 0.4f);
    EXPECT_FLOAT_EQ(calc.edgeAlpha, 0.2f);
    EXPECT_EQ(calc.inertia, 0.02f);
    EXPECT_FLOAT_EQ(calc.angle, 1.5707963f); // a quarter turn in radians
    EXPECT_FLOAT_EQ(calc.edgeLevel, 0.035f);
    EXPECT_EQ(calc.angleJitter, 0.25f);
    EXPECT_EQ(calc.grade, 0.85f);
    EXPECT_FALSE(calc.preBlur);
    EXPECT_TRUE(calc.postProcessing);
    EXPECT_EQ(calc.postBlur, 30.0f);
    EXPECT_EQ(calc.postNoise, 18.0f);
    EXPECT_EQ(calc.postContrast, 0.15f);
}

TEST(ArtisticParamsCalc, SamplingRatiosThatCannotBeAreFull)
{
    const GrafelArtistic_paramsUi ui = withSimplicity(0);
    const GrafelArtistic_paramsCalc reference = makeParamsCalc(ui, 1920, 1080, {1, 1}, {1, 1});
    const SamplingRatio broken[] = {{0, 1}, {-1, 2}, {1, 0}, {0, 0}, {std::numeric_limits<int32_t>::min(), 1}};
    for (const SamplingRatio& ratio : broken) {
        SCOPED_TRACE(testing::Message() << ratio.num << "/" << ratio.den);
        const GrafelArtistic_paramsCalc calc = makeParamsCalc(ui, 1920, 1080, ratio, ratio);
        EXPECT_EQ(calc.strokeCount, reference.strokeCount);
        EXPECT_EQ(calc.maxLength, reference.maxLength);
    }
    // A denominator above 2^31 is read unsigned: a tiny positive ratio, not a negative one.
    EXPECT_GT(samplingFactor({1, 0x80000000u}), 0.0);
}

// Host values outside the table's ranges are held inside them; the angle keeps its direction.
TEST(ArtisticParamsCalc, HostValuesAreHeldInRange)
{
    GrafelArtistic_paramsUi wild;
    wild.simplicity = -50;
    wild.numberOfStrokes = 1000000;
    wild.edgeStrokes = -3;
    wild.radius = -2;
    wild.maxStrokeLength = 151;
    wild.angle = -90;
    wild.postBlur = 70;
    GrafelArtistic_paramsUi held;
    held.simplicity = 0;
    held.numberOfStrokes = 100;
    held.edgeStrokes = 0;
    held.radius = 1;
    held.maxStrokeLength = 150;
    held.angle = 270;
    held.postBlur = 50;
    const GrafelArtistic_paramsCalc a = makeParamsCalc(wild, 1920, 1080, {1, 1}, {1, 1});
    const GrafelArtistic_paramsCalc b = makeParamsCalc(held, 1920, 1080, {1, 1}, {1, 1});
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.strokeCount, b.strokeCount);
    EXPECT_EQ(a.edgeStrokeCount, 0);
    EXPECT_EQ(a.blurRadius, b.blurRadius);
    EXPECT_EQ(a.maxLength, b.maxLength);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.postBlur, 50.0f);
    // A radius of 0 (an empty values text gives it too) is no smoothing, not the smallest one.
    GrafelArtistic_paramsUi none;
    none.radius = 0;
    none.postBlur = 0;
    const GrafelArtistic_paramsCalc c = makeParamsCalc(none, 1920, 1080, {1, 1}, {1, 1});
    EXPECT_EQ(c.blurRadius, 0);
    EXPECT_EQ(c.postBlur, 0.0f);
    // 360 is in range and stays a full turn.
    GrafelArtistic_paramsUi turn;
    turn.angle = 360;
    EXPECT_FLOAT_EQ(makeParamsCalc(turn, 100, 100, {1, 1}, {1, 1}).angle, 6.2831853f);
}

TEST(ArtisticParamsCalc, HostNumbersTruncateAndNaNReadsAsDefault)
{
    const Pelqa::Params::ParamRange range = paramRange(10);
    struct Case {
        float value;
        int32_t stored;
    };
    const Case cases[] = {
        {49.9f, 49},           {-0.9f, 0},         {std::nanf(""), 50},
        {INFINITY, 2147483520}, {-INFINITY, -2147483520}, // then held at the range's ends
        {3e9f, 2147483520},    {-3e9f, -2147483520},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pelqa::Params::truncateHostNumber(c.value, range), c.stored) << c.value;
}
