#include "engines/artistic/ArtisticCalc.h"

#include "engines/common/ByteConvert.h"

#include <algorithm>
#include <cmath>

namespace Pelqa::Artistic {

namespace {

int32_t atLeastOneBelowTwo(int32_t value)
{
    return value < 2 ? 1 : value;
}

GrafelArtistic_paramsUi heldInRange(GrafelArtistic_paramsUi ui)
{
    // The same direction, whatever turn the host counts it in.
    if (ui.angle < 0 || ui.angle > 360)
        ui.angle = ((ui.angle % 360) + 360) % 360;
    // A radius of 0 is "no smoothing", which the engine draws as such, not the smallest radius
    // the host's slider offers.
    const bool noPreBlur = ui.radius == 0;
    const bool noPostBlur = ui.postBlur == 0;
    ui = Params::clampParamsUi(paramTable(), ui);
    if (noPreBlur)
        ui.radius = 0;
    if (noPostBlur)
        ui.postBlur = 0;
    return ui;
}

// A stroke count no larger than 64 strokes per work pixel (real looks ask for a few at most,
// even on tiny frames): more only paints the same pixels again, and extreme sampling ratios
// would otherwise ask for billions.
int32_t strokesForWork(int32_t count, const WorkSize& work)
{
    const int64_t limit = std::max<int64_t>(1, 64 * int64_t(work.width) * int64_t(work.height));
    return int32_t(std::min<int64_t>(count, limit));
}

// Strokes are sized by a picture's diagonal, which follows its longer side alone. For a strip, or
// a host that samples one direction far more finely than the other, that makes stroke counts, the
// colour-gated mean's radius and stroke lengths and widths grow with the long side while the
// pixels to paint do not: the frame's cost would grow with the square of that side. So the
// diagonal counts at most as much as that of a frame of 8:1 with the same number of pixels (every
// screen and panorama shape is narrower, so their drawings are as before).
constexpr double kAreaDiagonal = 2.8504385627478448; // sqrt(65 / 8): diagonal / sqrt(area) at 8:1

// width x height's diagonal over 2200, held at that of the 8:1 frame of the same area.
float diagonalUnits(double width, double height)
{
    return float(std::min(std::hypot(width, height), kAreaDiagonal * std::sqrt(width * height)) / 2200.0);
}

// The diagonal units that set stroke counts, the colour-gated mean's radius and the tracing step
// are also held at 12 (a full-resolution diagonal of 26,400 pixels, twice that of the largest
// cameras): only a host sampling a huge picture very coarsely goes beyond it.
constexpr float kMostDiagonalUnits = 12.0f;

} // namespace

double samplingFactor(SamplingRatio ratio)
{
    if (ratio.num <= 0 || ratio.den == 0)
        return 1.0;
    return double(ratio.num) / double(ratio.den);
}

WorkSize workSize(int32_t width, int32_t height, float scale)
{
    if (scale == 1.0f)
        return {width, height};
    // A side narrower than the scale keeps one pixel, so that a 1x5000 frame is still drawn.
    auto side = [scale](int32_t full) { return full > 0 ? std::max<int32_t>(1, int32_t(float(full) / scale)) : full; };
    return {side(width), side(height)};
}

GrafelArtistic_paramsCalc makeParamsCalc(const GrafelArtistic_paramsUi& uiIn, int32_t width, int32_t height,
                                         SamplingRatio sampleX, SamplingRatio sampleY)
{
    const GrafelArtistic_paramsUi ui = heldInRange(uiIn);

    const float scale = float(ui.simplicity) / 100.0f * 3.0f + 1.0f;
    const WorkSize work = workSize(width, height, scale);
    const double rx = samplingFactor(sampleX);
    const double ry = samplingFactor(sampleY);

    // U: the work image's diagonal at full resolution over 2200, so a proxy render at 1/2
    // draws as many strokes per picture as the full one.
    const double fullW = double(work.width) / rx;
    const double fullH = double(work.height) / ry;
    const float fullUnits = std::min(std::sqrt(float(fullW * fullW + fullH * fullH)) / 2200.0f,
                                     diagonalUnits(fullW, fullH));
    const float u = std::min(fullUnits, kMostDiagonalUnits);
    // V: the actual work image's diagonal over 2200 (64-bit: frames can exceed 46341 pixels).
    const int64_t sumSquares = int64_t(work.width) * work.width + int64_t(work.height) * work.height;
    const float v = std::sqrt(float(sumSquares)) / 2200.0f;
    // Q turns lengths and widths into pixels of the actual work image. Sampled alike in both
    // directions it equals V; sampled very differently it is held at twice V (of the same
    // shape-held diagonal), so that widths and lengths stay those of the work image.
    const double q = std::min((rx + ry) * 0.5 * double(fullUnits),
                              2.0 * double(diagonalUnits(work.width, work.height)));

    GrafelArtistic_paramsCalc calc;
    calc.transcateRadius = atLeastOneBelowTwo(truncToInt32(3.0f * u));
    calc.colourThreshold = atLeastOneBelowTwo(truncToInt32(50.0f * u));
    calc.step = (0.4f * u + 0.4f) * 1.44f;
    calc.blackWhite = ui.blackWhite;
    calc.candidates = 25;
    calc.accuracy = float(ui.accuracy) / 100.0f * 0.025f;
    calc.edgeAccuracy = float(ui.edgeAccuracy) / 100.0f * 0.05f;
    calc.maxLength = float(double(float(ui.maxStrokeLength)) * q);
    calc.minLength = 0.0f;
    calc.strokeWidth = float(double(float(ui.strokeWidth) / 100.0f * 5.0f) * q);
    calc.edgeWidth = float(double(float(ui.edgeWidth) / 100.0f * 5.0f) * q);
    calc.strokeAlpha = 1.0f - float(ui.strokeLightness) / 100.0f;
    calc.edgeAlpha = 1.0f - float(ui.edgeLightness) / 100.0f;
    calc.inertia = 0.02f;
    calc.strokeCount = strokesForWork(truncToInt32(float(int32_t(float(ui.numberOfStrokes) / 100.0f * 50000.0f)) * u), work);
    calc.edgeStrokeCount = strokesForWork(truncToInt32(float(int32_t(float(ui.edgeStrokes) / 100.0f * 50000.0f)) * u), work);
    calc.angle = float(ui.angle) * 0.017453292f;
    calc.edgeLevel = float(ui.edgeLevel) / 100.0f * 0.5f;
    calc.angleJitter = 0.25f;
    calc.grade = float(ui.grade) / 100.0f;
    calc.scale = scale;
    calc.preBlur = ui.preBlur;
    calc.blurRadius = truncToInt32(float(ui.radius) * std::sqrt(2.0f * v));
    calc.blurEps = 2.0f * v * 3.0f;
    calc.postProcessing = ui.postProcessing;
    calc.postBlur = float(ui.postBlur);
    calc.postNoise = float(ui.postNoise);
    calc.postContrast = float(ui.postContrast) / 100.0f;
    return calc;
}

} // namespace Pelqa::Artistic
