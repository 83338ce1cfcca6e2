/*
 * Turns a frame's UI values for the Draw engine into its engine record: the values are first
 * clamped to the table's ranges, a handful of record fields then scale one slider linearly onto
 * the span listed in the parameter table, and every other field is a fixed constant.
 */
#include "engines/draw/DrawCalc.h"

namespace Pelqa::Draw {

GrafelDraw_paramsCalc makeParamsCalc(const GrafelDraw_paramsUi& uiIn)
{
    // Clamping before any arithmetic keeps each slider inside the UI bounds of its table row, so
    // the spans below hold.
    const GrafelDraw_paramsUi ui = Params::clampParamsUi(paramTable(), uiIn);
    auto f = [](int32_t v) { return float(v); };
    GrafelDraw_paramsCalc c;
    c.blackWhite = ui.blackWhite;
    c.guideEpsRoot = 0.1f;
    // Refine 10 gives 1.0 and 100 gives 0.1; the default 70 gives (60 / 90) × -0.9 + 1 = 0.4.
    c.refine = (f(ui.refine) - 10.0f) / 90.0f * -0.9f + 1.0f;
    // Width 1 gives 0.1 and 100 gives 2.0; the default 45 gives 44 / 99 × 1.9 + 0.1 ≈ 0.944.
    c.strokeWidth = (f(ui.width) - 1.0f) / 99.0f * 1.9f + 0.1f;
    c.maxLenBase = 250;
    c.coverageLimit = 5;
    c.gradSigma = 0.6f;
    // The cast truncates: the default 60 gives 6000 strokes.
    c.simpleCount = int32_t(f(ui.simpleLoD) / 100.0f * 10000.0f);
    c.simpleTries = 25;
    c.simpleEdgeThreshold = 0.06f;
    c.simpleCostLimit = 0.03f;
    c.simpleMinLength = f(ui.minLength);
    c.simpleInertia = 0.8f;
    c.simpleTone = f(ui.simpleTone) / 100.0f;
    c.complexCount = int32_t(f(ui.complexLoD) / 100.0f * 10000.0f);
    c.complexTries = 200;
    c.complexEdgeThreshold = 0.045f;
    c.complexCostLimit = 1.0f;
    c.complexMinLength = 14.0f;
    c.complexInertia = 0.95f;
    c.complexTone = 0.55f;
    c.chromaWeight = 4.3f;
    // The default 6 gives 6 / 200 × 2000 = 60.
    c.shadingCount = int32_t(f(ui.numStrokes) / 200.0f * 2000.0f);
    c.shadingCostLimit = 0.75f;
    c.shadingMinLength = 35.0f;
    c.shadingInertia = 0.95f;
    c.shadingTone = f(ui.shadingTone) / 100.0f;
    // The default 30 gives 0.15, within the table's span of 0 to 0.5.
    c.dispersion = f(ui.dispersion) / 100.0f * 0.5f;
    c.maxCopies = 20;
    c.copyCostLimit = 0.9f;
    c.spreadThreshold = 0.05f;
    c.grade = f(ui.grade) / 100.0f;
    c.postProcessing = ui.postProcessing;
    c.postBlur = f(ui.postBlur);
    c.postNoise = f(ui.postNoise);
    c.postContrast = f(ui.postContrast) / 100.0f;
    return c;
}

} // namespace Pelqa::Draw
