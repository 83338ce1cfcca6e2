#include "engines/draw/filter/DrawOutput.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>

namespace Pelqa::Draw {

namespace {

// Rounded half away from zero and held in 0..255; the clamp first keeps the conversion defined.
inline unsigned char toByte(float v)
{
    v = std::clamp(v, -1.0f, 256.0f);
    int const i = static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
    return static_cast<unsigned char>(std::clamp(i, 0, 255));
}

inline float labInverse(float t)
{
    float const t3 = t * t * t;
    return t3 > 0.008856f ? t3 : (t - 0.13793103f) / 7.787f;
}

inline float gammaEncode(float v)
{
    return v > 0.0031308f ? 1.055f * std::pow(v, 0.41666666f) - 0.055f : 12.92f * v;
}

template <typename Pixel>
void forEachPixel(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                  int dstStride, Pixel const& pixel)
{
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            unsigned char const* s = src + static_cast<int64_t>(y) * srcStride;
            unsigned char* d = dst + static_cast<int64_t>(y) * dstStride;
            int64_t const row = static_cast<int64_t>(y) * W;
            for (int x = 0; x < W; ++x) {
                d[4 * x] = s[4 * x];
                pixel(row + x, d + 4 * x + 1);
            }
        }
    });
}

} // namespace

void writeGreyFrame(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                    int dstStride, float const* C, float refine)
{
    forEachPixel(W, H, src, srcStride, dst, dstStride, [&](int64_t i, unsigned char* rgb) {
        unsigned char const v = toByte((1.0f - C[i] / refine) * 255.0f);
        rgb[0] = v;
        rgb[1] = v;
        rgb[2] = v;
    });
}

void writeColourFrame(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                      int dstStride, float const* C, float const* a, float const* b, float refine)
{
    forEachPixel(W, H, src, srcStride, dst, dstStride, [&](int64_t i, unsigned char* rgb) {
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
        rgb[0] = toByte(gammaEncode(R) * 255.0f);
        rgb[1] = toByte(gammaEncode(G) * 255.0f);
        rgb[2] = toByte(gammaEncode(B) * 255.0f);
    });
}

} // namespace Pelqa::Draw
