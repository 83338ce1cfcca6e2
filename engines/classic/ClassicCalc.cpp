/*
 * Turns the classic engine's UI block into the per-frame record its renderer uses. makeParamsCalc
 * first holds the values in the table's ranges and derives the simplicity factor f and the work
 * image size. It then scales lengths, regions and blur by the work image's diagonal over 2200, and
 * divides the stroke count by the sampling ratios. frameNumber maps a host time to a frame index.
 */
#include "engines/classic/ClassicCalc.h"

#include "engines/common/ByteConvert.h"

#include <algorithm>
#include <cmath>

namespace Pelqa::Classic {

namespace {


GrafelClassic_paramsUi heldInRange(GrafelClassic_paramsUi ui)
{
    // Directions outside 0..180 wrap modulo 180: -30 gives 150 and 190 gives 10, while 180 itself
    // is kept; the table clamp then holds the other fields.
    if (ui.direction < 0 || ui.direction > 180)
        ui.direction = ((ui.direction % 180) + 180) % 180;
    return Params::clampParamsUi(paramTable(), ui);
}

// Round half away from zero.
int32_t roundedStep(double ratio)
{
    // The pixel step is the rounded reciprocal of the sampling ratio, held to 1..1e6: ratio 1/2
    // gives 2, and ratio 64 rounds to 0 and is held at 1.
    const double step = std::round(1.0 / ratio);
    return int32_t(std::clamp(step, 1.0, 1.0e6));
}

} // namespace

double samplingFactor(SamplingRatio ratio)
{
    // A non-positive numerator or a zero denominator reads as full resolution.
    if (ratio.num <= 0 || ratio.den == 0)
        return 1.0;
    return double(ratio.num) / double(ratio.den);
}

Detail::SizeT<int32_t> workSize(int32_t width, int32_t height, float f)
{
    // At f 1 the frame is kept exactly; otherwise each side is divided by f and truncated, but
    // never below 1.
    if (f == 1.0f)
        return {width, height};
    return {std::max<int32_t>(1, truncToInt32(float(width) / f)), std::max<int32_t>(1, truncToInt32(float(height) / f))};
}

ClassicFrame makeParamsCalc(const GrafelClassic_paramsUi& uiIn, int32_t width, int32_t height,
                            SamplingRatio sampleX, SamplingRatio sampleY)
{
    const GrafelClassic_paramsUi ui = heldInRange(uiIn);
    // Simplicity 0..100 maps f linearly to 1..4, so 50 gives 2.5.
    const float f = float(ui.simplicity) / 100.0f * 3.0f + 1.0f;
    const Detail::SizeT<int32_t> work = workSize(width, height, f);
    // 64-bit: sides beyond 46341 pixels overflow a 32-bit sum of squares.
    const int64_t sumSquares = int64_t(work.width) * work.width + int64_t(work.height) * work.height;
    // For a 1920 x 1080 work image, sqrt(4852800) / 2200 gives s of about 1.0013.
    const float s = std::sqrt(float(sumSquares)) / 2200.0f;
    const double rx = samplingFactor(sampleX);
    const double ry = samplingFactor(sampleY);
    const float n = float(ui.number) / 100.0f;

    ClassicFrame frame;
    frame.scale = s;
    frame.step = {roundedStep(rx), roundedStep(ry)};
    GrafelClassic_paramsCalc& c = frame.calc;
    c.direction = float(ui.direction);
    c.lightness = float(ui.lightness) / 100.0f * 275.0f - 20.0f;
    c.edgesThickness = float(ui.edgesThickness) / 100.0f * 1.5f + 0.25f;
    c.edgesAccuracy = float(ui.edgesAccuracy) / 100.0f * 20.0f;
    c.maxStrokeLength = float(ui.maxStrokeLength) * s;
    // Even at 0 a stroke darkens a little, so that the passes always make progress.
    c.strokeDarkness = std::max(float(ui.strokeDarkness) / 100.0f * 10.0f, 0.05f);
    c.strokeRegion = (float(ui.strokeRegion - 1) / 49.0f * 4.9f + 0.1f) * s;
    c.colored = ui.colored;
    c.saturation = float(ui.saturation);
    // With number 100 and full sampling, 1920 x 1080 asks for 2073600 strokes; sampling 1/2 on
    // both axes divides by 0.25, giving four times as many.
    c.numberOfStrokes = float(double(float(int64_t(work.width) * work.height) * n * n) / (rx * ry));
    c.grade = float(ui.grade) / 100.0f;
    c.simplicity = f;
    c.preBlur = ui.preBlur;
    c.blurRadius = truncToInt32(float(ui.radius) * std::sqrt(2.0f * s));
    c.blurSigma = (float(ui.sigma - 1) / 9.0f * 0.225f + 0.025f) * 2.0f * s;
    c.postProcessing = ui.postProcessing;
    c.postBlur = float(ui.postBlur);
    c.postNoise = float(ui.postNoise);
    c.postContrast = float(ui.postContrast) / 100.0f;
    return frame;
}

int64_t frameNumber(int32_t time, int32_t timeStep)
{
    // A time step of 0 is read as 1, so the division always has a nonzero divisor.
    return int64_t(time) / int64_t(timeStep == 0 ? 1 : timeStep);
}

} // namespace Pelqa::Classic
