// sRGB to CIE L*a*b* for the Draw engine (D65 white, each component divided by 100).

#include "engines/draw/filter/DrawImageBlocks.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>

namespace Pelqa::Draw {

namespace {

inline float linearise(float v)
{
    return v > 0.04045f ? std::pow((v + 0.055f) / 1.055f, 2.4f) : v / 12.92f;
}

inline float labCurve(float t)
{
    return t > 0.008856f ? std::pow(t, 0.33333334f) : 7.787f * t + 0.13793103f;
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
