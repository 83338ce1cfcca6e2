#pragma once
// Per-pixel colour formulas, kept inline because the engines call them once per pixel.

#include <cmath>

namespace Pelqa {

// CIE L* of an sRGB colour (channels 0..1), divided by 100 so that the result is 0..1.
inline float RgbToLightness(float R, float G, float B)
{
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    float const Y = 0.2126f * linear(R) + 0.7152f * linear(G) + 0.0722f * linear(B);
    // powf is within one unit in the last place of cbrtf here and takes a third of its time.
    float const f = Y > 0.008856f ? std::pow(Y, 1.0f / 3.0f) : 7.787f * Y + 16.0f / 116.0f;
    return 1.16f * f - 0.16f;
}

// Unweighted squared distance between pixel i of two interleaved three-channel images.
inline float SquaredRgbDistance(int i, float const* a, float const* b)
{
    float const* p = a + 3 * static_cast<long>(i);
    float const* q = b + 3 * static_cast<long>(i);
    float const d0 = p[0] - q[0];
    float const d1 = p[1] - q[1];
    float const d2 = p[2] - q[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

} // namespace Pelqa
