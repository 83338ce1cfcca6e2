#pragma once
// The engine record of one Draw frame: what the renderer derives from the user-interface values
// (fixed tuning constants included) and FilterDraw and the stroke tracer read. Every field is
// four bytes wide so that the record keeps one layout whatever the compiler.

#include <cstdint>

namespace Pelqa {

struct GrafelDraw_paramsCalc {
    bool blackWhite = true;
    float guideEpsRoot = 0.1f;
    float refine = 0.4f;
    float strokeWidth = 0.94444442f;
    int32_t maxLenBase = 250;
    int32_t coverageLimit = 5;
    float gradSigma = 0.6f;
    int32_t simpleCount = 6000;
    int32_t simpleTries = 25;
    float simpleEdgeThreshold = 0.06f;
    float simpleCostLimit = 0.03f;
    float simpleMinLength = 30.0f;
    float simpleInertia = 0.8f;
    float simpleTone = 0.75f;
    int32_t complexCount = 6000;
    int32_t complexTries = 200;
    float complexEdgeThreshold = 0.045f;
    float complexCostLimit = 1.0f;
    float complexMinLength = 14.0f;
    float complexInertia = 0.95f;
    float complexTone = 0.55f;
    float chromaWeight = 4.3f;
    int32_t shadingCount = 60;
    float shadingCostLimit = 0.75f;
    float shadingMinLength = 35.0f;
    float shadingInertia = 0.95f;
    float shadingTone = 0.1f;
    float dispersion = 0.15f;
    int32_t maxCopies = 20;
    float copyCostLimit = 0.9f;
    float spreadThreshold = 0.05f;
    float grade = 0.5f;   // kept for the record's sake; the drawing does not depend on it
    bool postProcessing = true;
    float postBlur = 40.0f;
    float postNoise = 10.0f;
    float postContrast = 0.15f;
};

static_assert(sizeof(GrafelDraw_paramsCalc) == 36 * 4, "one four-byte field per value");

} // namespace Pelqa
