// sRGB to CIE L*a*b* for the Draw engine (D65 white, each component divided by 100).

#include "engines/draw/filter/DrawImageBlocks.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Pelqa::Draw {

namespace {

// The powers by Newton steps from a bit-level first guess instead of powf: within 2 (cube root)
// and 4 (power 2.4) units in the last place of powf over the ranges used here, and plain
// arithmetic the compiler can run on vectors, where six powf calls per pixel made this the
// slowest per-pixel stage of the frame.
inline float cubeRoot(float t)
{
    // t > 0.008856. The guess divides the exponent by 3 (relative error a few percent); each
    // step squares the error.
    float y = std::bit_cast<float>(std::bit_cast<uint32_t>(t) / 3 + 709921077u);
    for (int k = 0; k < 3; ++k)
        y = (2.0f * y + t / (y * y)) * (1.0f / 3.0f);
    return y;
}

// x^2.4 = x^2 * (x^2)^(1/5), for x in 0.08 .. 1.
inline float power24(float x)
{
    float const a = x * x;
    float y = std::bit_cast<float>(std::bit_cast<uint32_t>(a) / 5 + 852282573u);
    for (int k = 0; k < 4; ++k) {
        float const y2 = y * y;
        y = (4.0f * y + a / (y2 * y2)) * 0.2f;
    }
    return a * y;
}

inline float linearise(float v)
{
    return v > 0.04045f ? power24((v + 0.055f) / 1.055f) : v / 12.92f;
}

inline float labCurve(float t)
{
    return t > 0.008856f ? cubeRoot(t) : 7.787f * t + 0.13793103f;
}

} // namespace

void s_transformRGBtoLAB(int64_t N, float const* colour, float* L, float* a, float* b)
{
    forEachPixelRange(static_cast<size_t>(std::max<int64_t>(N, 0)), [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const* c = colour + 4 * static_cast<int64_t>(i);
            float const B = linearise(c[0]);
            float const G = linearise(c[1]);
            float const R = linearise(c[2]);
            float const X = (41.24f * R + 35.76f * G + 18.05f * B) / 95.047f;
            float const Y = (21.26f * R + 71.52f * G + 7.22f * B) / 100.0f;
            float const Z = (1.93f * R + 11.92f * G + 95.05f * B) / 108.883f;
            float const fx = labCurve(X);
            float const fy = labCurve(Y);
            float const fz = labCurve(Z);
            L[i] = 1.16f * fy - 0.16f;
            a[i] = 5.0f * (fx - fy);
            b[i] = 2.0f * (fy - fz);
        }
    });
}

} // namespace Pelqa::Draw
