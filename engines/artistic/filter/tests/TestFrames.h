/*
 * Builds the parameter record for default slider values, sizing lengths, widths and counts by U,
 * the work frame's diagonal over 2200.
 */
#pragma once
// Frames and engine records for the filter's tests.

#include "engines/artistic/filter/GrafelArtistic_paramsCalc.h"
#include "engines/common/tests/ArgbTestFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pelqa::ArtisticTest {

using Testing::flatFrame;
using Testing::Frame;
using Testing::texturedFrame;

// The record the renderer makes from the parameters' default values, for a frame of w x h at
// full resolution, with the simplicity given.
inline GrafelArtistic_paramsCalc defaultRecord(int w, int h, int simplicity = 50)
{
    GrafelArtistic_paramsCalc p;
    // Simplicity 0..100 maps S to 1..4; at 50, S = 2.5, so a 1920 x 1080 frame works at 768 x 432
    // and U = sqrt(768² + 432²) / 2200 ≈ 0.40.
    float const S = simplicity / 100.0f * 3.0f + 1.0f;
    int const ww = S != 1.0f ? static_cast<int>(w / S) : w;
    int const wh = S != 1.0f ? static_cast<int>(h / S) : h;
    float const U = std::sqrt(static_cast<float>(ww * ww + wh * wh)) / 2200.0f;
    // At U ≈ 0.40, 3 * U ≈ 1.2 truncates to 1.
    p.transcateRadius = std::max(1, static_cast<int>(3 * U));
    if (p.transcateRadius < 2)
        p.transcateRadius = 1;
    // Thresholds below 2 become 1; with U ≈ 0.40, 50 * U ≈ 20.0 gives 20.
    p.colourThreshold = static_cast<int>(50 * U) < 2 ? 1 : static_cast<int>(50 * U);
    p.step = (0.4f * U + 0.4f) * 1.44f;
    p.blackWhite = false;
    p.candidates = 25;
    p.accuracy = 70 / 100.0f * 0.025f;
    p.edgeAccuracy = 50 / 100.0f * 0.05f;
    p.maxLength = 100 * U;
    p.minLength = 0;
    p.strokeWidth = 50 / 100.0f * 5 * U;
    p.edgeWidth = 60 / 100.0f * 5 * U;
    p.strokeAlpha = 1 - 60 / 100.0f;
    p.edgeAlpha = 1 - 70 / 100.0f;
    p.inertia = 0.02f;
    p.strokeCount = static_cast<int>(25000 * U);
    p.edgeStrokeCount = static_cast<int>(6500 * U);
    // 45 degrees in radians.
    p.angle = 45 * 0.017453292f;
    p.edgeLevel = 10 / 100.0f * 0.5f;
    p.angleJitter = 0.25f;
    p.grade = 0.9f;
    p.scale = S;
    p.preBlur = true;
    p.blurRadius = static_cast<int>(3 * std::sqrt(2 * U));
    p.blurEps = 2 * U * 3;
    p.postProcessing = true;
    p.postBlur = 40;
    p.postNoise = 16;
    p.postContrast = 0.15f;
    return p;
}

} // namespace Pelqa::ArtisticTest
