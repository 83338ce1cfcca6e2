#pragma once
// The Classic engine's colour conversions and its bilinear plane reader. Colour values are on
// the 0..255 scale of the 8-bit frame.

namespace Pelqa {

// Luminance and the two colour differences (the JFIF matrix without the 128 offset) of w x h
// pixels. The outputs may be the inputs themselves (y on r, u on g, v on b). Spread over the
// engines' workers.
void RGBintoYUV(int w, int h, float const* r, float const* g, float const* b, float* y, float* u,
                float* v);

// r, g, b 0..255 to hue in degrees (0..360), saturation and value in percent (0..100).
// Grey gives hue 0 and saturation 0.
void RGBintoHSV(int r, int g, int b, float* h, float* s, float* v);

// The way back; every channel is truncated and clamped to 0..255. A hue outside 0..360 (which
// RGBintoHSV never gives) counts as 0 rather than picking no sector.
void HSVintoRGB(int* r, int* g, int* b, float h, float s, float v);

// The plane value at (x, y) between pixel centres. The four samples must lie inside the
// plane: 0 <= x < w - 1 and 0 <= y < height - 1.
inline float SampleBilinear(float x, float y, int w, float const* plane)
{
    // Truncation is the floor here, since x and y are not negative.
    int const ix = static_cast<int>(x);
    int const iy = static_cast<int>(y);
    float const fx = x - static_cast<float>(ix);
    float const fy = y - static_cast<float>(iy);
    long const i = ix + static_cast<long>(iy) * w;
    return fx * fy * plane[i + w + 1] + (1.0f - fx) * fy * plane[i + w] + (1.0f - fx) * (1.0f - fy) * plane[i] +
           fx * (1.0f - fy) * plane[i + 1];
}

} // namespace Pelqa
