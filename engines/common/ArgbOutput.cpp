/*
 * Turns the engines' float canvas into the destination A, R, G, B frame through writeArgbFrame,
 * which copies alpha and passes each pixel index to one of two lambdas.
 */
#include "engines/common/ArgbOutput.h"

#include "engines/common/ByteConvert.h"
#include "engines/common/ColourMath.h"

namespace Pelqa {

void writeCanvasArgb(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                     unsigned char* dst, int dstStride, float const* canvas, bool blackWhite)
{
    if (blackWhite) {
        writeArgbFrame(size, src, srcStride, dst, dstStride, [canvas](int64_t i, unsigned char* rgb) {
            float const* c = canvas + 3 * i;
            // RgbToLightness takes R, G, B, so the B, G, R canvas is read backwards; the one grey
            // byte fills all three channels.
            unsigned char const g = roundToByte(RgbToLightness(c[2], c[1], c[0]) * 255.0f);
            rgb[0] = g;
            rgb[1] = g;
            rgb[2] = g;
        });
        return;
    }
    writeArgbFrame(size, src, srcStride, dst, dstStride, [canvas](int64_t i, unsigned char* rgb) {
        float const* c = canvas + 3 * i;
        // rgb[0] is the destination's R byte, so it takes c[2]; roundToByte clamps values outside
        // 0..1 to 0 or 255.
        rgb[0] = roundToByte(c[2] * 255.0f);
        rgb[1] = roundToByte(c[1] * 255.0f);
        rgb[2] = roundToByte(c[0] * 255.0f);
    });
}

} // namespace Pelqa
