#pragma once
// The Draw canvas written out as an 8-bit A, R, G, B frame: grey levels, or recoloured with the
// frame's own chroma. Alpha comes from the source frame. Rows are spread over the pool.

#include <cstdint>

namespace Pelqa::Draw {

// Pixel = (source alpha, v, v, v) with v = (1 - C/refine) * 255.
void writeGreyFrame(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                    int dstStride, float const* C, float refine);

// Pixel = (source alpha, sRGB of L* = (1 - C/refine) * 100 with the chroma planes a, b).
void writeColourFrame(int W, int H, unsigned char const* src, int srcStride, unsigned char* dst,
                      int dstStride, float const* C, float const* a, float const* b, float refine);

} // namespace Pelqa::Draw
