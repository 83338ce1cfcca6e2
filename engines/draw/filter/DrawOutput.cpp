#include "engines/draw/filter/DrawOutput.h"

#include "engines/common/ArgbOutput.h"
#include "engines/common/ByteConvert.h"

#include <cmath>

namespace Pelqa::Draw {

namespace {

inline float labInverse(float t)
{
    float const t3 = t * t * t;
    return t3 > 0.008856f ? t3 : (t - 0.13793103f) / 7.787f;
}

inline float gammaEncode(float v)
{
    return v > 0.0031308f ? 1.055f * std::pow(v, 0.41666666f) - 0.055f : 12.92f * v;
}

} // namespace

void writeGreyFrame(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                    int dstStride, float const* C, float refine)
{
    writeArgbFrame({W, H}, src, srcStride, dst, dstStride, [&](int64_t i, unsigned char* rgb) {
        unsigned char const v = roundToByte((1.0f - C[i] / refine) * 255.0f);
        rgb[0] = v;
        rgb[1] = v;
        rgb[2] = v;
    });
}

void writeColourFrame(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                      int dstStride, float const* C, float const* a, float const* b, float refine)
{
    writeArgbFrame({W, H}, src, srcStride, dst, dstStride, [&](int64_t i, unsigned char* rgb) {
        float const L = (1.0f - C[i] / refine) * 100.0f;
        // a and b hold a*/100 and b*/100: a/5 and b/2 are the a*/500 and b*/200 terms.
        float const fy = (L + 16.0f) / 116.0f;
        float const fx = fy + a[i] / 5.0f;
        float const fz = fy - b[i] / 2.0f;
        float const X = 0.95047f * labInverse(fx);
        float const Y = labInverse(fy);
        float const Z = 1.08883f * labInverse(fz);
        float const R = 3.2406f * X - 1.5372f * Y - 0.4986f * Z;
        float const G = -0.9689f * X + 1.8758f * Y + 0.0415f * Z;
        float const B = 0.0557f * X - 0.204f * Y + 1.057f * Z;
        rgb[0] = roundToByte(gammaEncode(R) * 255.0f);
        rgb[1] = roundToByte(gammaEncode(G) * 255.0f);
        rgb[2] = roundToByte(gammaEncode(B) * 255.0f);
    });
}

} // namespace Pelqa::Draw
