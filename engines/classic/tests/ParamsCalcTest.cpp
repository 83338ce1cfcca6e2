#include "engines/classic/ClassicCalc.h"

#include "ClassicTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ClassicTest;
using namespace Pelqa::Classic;

namespace {

ClassicFrame full(const GrafelClassic_paramsUi& ui, int32_t w, int32_t h)
{
    return makeParamsCalc(ui, w, h, {1, 1}, {1, 1});
}

} // namespace

// The default values on a 1080p frame, the record field by field.
TEST(ClassicParamsCalc, DefaultsOnFullHd)
{
    const ClassicFrame f = full(GrafelClassic_paramsUi{}, 1920, 1080);
    // The scale is the frame's diagonal over 2200: hypot(1920, 1080) / 2200.
    EXPECT_FLOAT_EQ(f.scale, 1.0013214f);
    EXPECT_EQ(f.step.x, 1);
    EXPECT_EQ(f.step.y, 1);
    const Pelqa::GrafelClassic_paramsCalc& c = f.calc;
    EXPECT_FLOAT_EQ(c.direction, 45.0f);
    EXPECT_FLOAT_EQ(c.lightness, -0.75f);   // 7 of the span -20..255
    EXPECT_FLOAT_EQ(c.edgesThickness, 0.355f);
    EXPECT_FLOAT_EQ(c.edgesAccuracy, 6.0f);
    EXPECT_FLOAT_EQ(c.maxStrokeLength, 40.052858f);   // 40 work pixels, scaled
    EXPECT_FLOAT_EQ(c.strokeDarkness, 1.7f);
    EXPECT_FLOAT_EQ(c.strokeRegion, 2.0026429f);   // 20 of 1..50 on the span 0.1..5 is 2.0, scaled
    EXPECT_FALSE(c.colored);
    EXPECT_FLOAT_EQ(c.saturation, 10.0f);
    EXPECT_FLOAT_EQ(c.numberOfStrokes, 186624.0f);   // 9 % of the frame's 2073600 pixels
    EXPECT_FLOAT_EQ(c.grade, 0.8f);
    EXPECT_FLOAT_EQ(c.simplicity, 1.0f);
    EXPECT_TRUE(c.preBlur);
    EXPECT_EQ(c.blurRadius, 5);   // trunc(4 * sqrt(2.0026))
    EXPECT_FLOAT_EQ(c.blurSigma, 0.15019822f);   // sigma 3 of 0.025..0.25 is 0.075, twice, scaled
    EXPECT_TRUE(c.postProcessing);
    EXPECT_FLOAT_EQ(c.postBlur, 21.0f);
    EXPECT_FLOAT_EQ(c.postNoise, 11.0f);
    EXPECT_FLOAT_EQ(c.postContrast, 0.1f);
}

TEST(ClassicParamsCalc, SizesSamplingAndHeldValues)
{
    const GrafelClassic_paramsUi defaults;
    const ClassicFrame base = full(defaults, 1920, 1080);

    // A half-size proxy: the step is 2, the strokes four times as many, the scale that of the
    // delivered frame.
    const ClassicFrame half = makeParamsCalc(defaults, 1920, 1080, {1, 2}, {1, 2});
    EXPECT_EQ(half.step.x, 2);
    EXPECT_EQ(half.step.y, 2);
    EXPECT_FLOAT_EQ(half.calc.numberOfStrokes, 4.0f * base.calc.numberOfStrokes);
    EXPECT_FLOAT_EQ(half.scale, base.scale);
    // A third rounds to 3, two thirds to 2 (1.5 rounds away from zero).
    const ClassicFrame odd = makeParamsCalc(defaults, 1920, 1080, {1, 3}, {2, 3});
    EXPECT_EQ(odd.step.x, 3);
    EXPECT_EQ(odd.step.y, 2);
    // Sampling that cannot be a ratio counts as 1/1.
    const ClassicFrame zero = makeParamsCalc(defaults, 1920, 1080, {0, 1}, {1, 0});
    EXPECT_EQ(zero.step.x, 1);
    EXPECT_EQ(zero.step.y, 1);
    EXPECT_FLOAT_EQ(zero.calc.numberOfStrokes, base.calc.numberOfStrokes);
    EXPECT_TRUE(std::isfinite(makeParamsCalc(defaults, 1920, 1080, {-4, 1}, {1, 1}).calc.numberOfStrokes));

    struct Case {
        const char* what;
        void (*edit)(GrafelClassic_paramsUi&);
        int32_t w, h;
        float scale;   // of the work image
        float f;
    };
    const Case cases[] = {
        {"simplicity 100", [](GrafelClassic_paramsUi& u) { u.simplicity = 100; }, 1920, 1080,
         0.25033036f, 4.0f},   // hypot(480, 270) / 2200
        {"simplicity 50", [](GrafelClassic_paramsUi& u) { u.simplicity = 50; }, 1000, 500,
         0.20327891f, 2.5f},   // hypot(400, 200) / 2200
        // A side smaller than f keeps one work pixel.
        {"frame smaller than f", [](GrafelClassic_paramsUi& u) { u.simplicity = 100; }, 3, 2,
         0.00064282435f, 4.0f},   // hypot(1, 1) / 2200
        // Above the range: held at 100 (f = 4).
        {"simplicity above range", [](GrafelClassic_paramsUi& u) { u.simplicity = 5000; }, 400, 400,
         0.064282435f, 4.0f},   // hypot(100, 100) / 2200
        // Below the range: held at 0; a frame beyond 46341 pixels does not overflow.
        {"simplicity below range, huge frame", [](GrafelClassic_paramsUi& u) { u.simplicity = -80; }, 60000, 1,
         27.272727f, 1.0f},   // hypot(60000, 1) / 2200
    };
    for (const Case& c : cases) {
        GrafelClassic_paramsUi ui;
        c.edit(ui);
        const ClassicFrame f = full(ui, c.w, c.h);
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.what;
        EXPECT_FLOAT_EQ(f.calc.simplicity, c.f) << c.what;
    }
    const Pelqa::Detail::SizeT<int32_t> tiny = workSize(3, 2, 4.0f);
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 1);

    // Values the table does not allow are held at its bounds.
    GrafelClassic_paramsUi wild;
    wild.strokeDarkness = 0;
    wild.strokeRegion = -7;
    wild.number = 1000;
    wild.direction = 270;
    wild.radius = 99;
    const ClassicFrame w = full(wild, 1920, 1080);
    EXPECT_FLOAT_EQ(w.calc.strokeDarkness, 0.05f) << "darkness 0 still darkens";
    EXPECT_FLOAT_EQ(w.calc.strokeRegion, 0.10013214f) << "region held at 1";
    EXPECT_FLOAT_EQ(w.calc.numberOfStrokes, 1920.0f * 1080.0f) << "number held at 100";
    EXPECT_FLOAT_EQ(w.calc.direction, 90.0f) << "half a turn later hatches alike";
    EXPECT_EQ(w.calc.blurRadius, 14) << "radius held at 10: trunc(10 * sqrt(2 * 1.0013))";
    wild.direction = -30;
    EXPECT_FLOAT_EQ(full(wild, 64, 64).calc.direction, 150.0f);
}

TEST(ClassicParamsCalc, FrameNumberIn64Bits)
{
    EXPECT_EQ(frameNumber(1001, 1001 / 7), 7);
    EXPECT_EQ(frameNumber(-10, 3), -3);
    EXPECT_EQ(frameNumber(500, 0), 500) << "a time step of 0 counts as 1";
    EXPECT_EQ(frameNumber(std::numeric_limits<int32_t>::min(), -1), int64_t(1) << 31);
}

// The block's quirky field order: every id lands in its own field, read from a values text
// whose values are all different.
TEST(ClassicParamsCalc, ValuesTextFillsEveryFieldFromItsId)
{
    Pelqa::Params::Tree values;
    auto add = [&](int32_t id, const std::string& value) {
        Pelqa::Params::Tree entry;
        entry.put("id", id);
        entry.put("value", value);
        values.add_child("param", entry);
    };
    for (int32_t id = 1; id <= 26; ++id)
        add(id, id == 2 || id == 15 || id == 22 ? (id == 15 ? "true" : "false") : std::to_string(100 + id) + ".9");
    const GrafelClassic_paramsUi ui = readParamsUi(values);
    EXPECT_EQ(fieldsOf(ui), (std::vector<int32_t>{107, 108, 110, 109, 111, 112, 113, 1, 116, 114, 117, 118, 0, 103,
                                                  104, 0, 123, 124, 125}));
}
