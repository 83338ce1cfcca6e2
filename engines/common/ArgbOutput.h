#pragma once
// The last step of every engine: the drawing into the destination frame (8-bit A, R, G, B,
// rows top first), alpha copied from the source frame, rows split over the workers.

#include "engines/common/Geometry.h"
#include "engines/common/Parallel.h"

#include <cstdint>

namespace Pelqa {

// For every pixel: destination alpha = source alpha, and pixel(index, rgb) writes R, G, B into
// rgb[0..2]; index = y x width + x, the pixel's place in the engine's planes. pixel is called
// from several workers at once, each index exactly once.
template <typename PixelFn>
void writeArgbFrame(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                    unsigned char* dst, int dstStride, PixelFn&& pixel)
{
    int const w = size.width;
    forEachRowRange(size.height, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            unsigned char const* s = src + static_cast<int64_t>(y) * srcStride;
            unsigned char* d = dst + static_cast<int64_t>(y) * dstStride;
            int64_t i = static_cast<int64_t>(y) * w;
            for (int x = 0; x < w; ++x, ++i, s += 4, d += 4) {
                d[0] = s[0];
                pixel(i, d + 1);
            }
        }
    });
}

// A colour canvas (3 floats per pixel in the order B, G, R, on 0..1, frame size) into the
// destination: each channel x 255 rounded, or with blackWhite the canvas's lightness x 255 in
// all three.
void writeCanvasArgb(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                     unsigned char* dst, int dstStride, float const* canvas, bool blackWhite);

} // namespace Pelqa
