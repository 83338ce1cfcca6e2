#pragma once
// Frames, engine records and a plain stroke painter for the Classic filter's tests.

#include "engines/classic/filter/GrafelClassic_paramsCalc.h"
#include "engines/classic/filter/HatchStrokes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Pelqa::ClassicTest {

struct Frame {
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per row, at least 4 * width
    std::vector<unsigned char> pixels;

    unsigned char const* data() const { return pixels.data(); }
    unsigned char* data() { return pixels.data(); }
    unsigned char const* at(int x, int y) const { return pixels.data() + static_cast<size_t>(y) * stride + 4 * x; }
    unsigned char* at(int x, int y) { return pixels.data() + static_cast<size_t>(y) * stride + 4 * x; }
};

inline Frame blankFrame(int w, int h, int padding = 0, unsigned char fill = 0)
{
    int const stride = 4 * w + padding;
    return Frame{w, h, stride, std::vector<unsigned char>(static_cast<size_t>(stride) * h, fill)};
}

// Alpha varies per pixel so that a lost alpha shows.
inline Frame flatFrame(int w, int h, unsigned char r, unsigned char g, unsigned char b, int padding = 0)
{
    Frame f = blankFrame(w, h, padding, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = f.at(x, y);
            p[0] = static_cast<unsigned char>((x * 37 + y * 11) % 256);
            p[1] = r;
            p[2] = g;
            p[3] = b;
        }
    return f;
}

// Edges, gradients and colour: a dark disc, a coloured disc and stripes over a ramp.
inline Frame texturedFrame(int w, int h, int padding = 0)
{
    Frame f = blankFrame(w, h, padding, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = f.at(x, y);
            float const dx1 = x - 0.3f * w, dy1 = y - 0.4f * h;
            float const dx2 = x - 0.7f * w, dy2 = y - 0.6f * h;
            bool const disc1 = dx1 * dx1 + dy1 * dy1 < 0.05f * w * h;
            bool const disc2 = dx2 * dx2 + dy2 * dy2 < 0.03f * w * h;
            int const stripes = ((x + 2 * y) / 6) % 2 ? 60 : 0;
            p[0] = static_cast<unsigned char>(255 - (x + y) % 50);
            p[1] = static_cast<unsigned char>(disc1 ? 30 : std::min(255, 90 + x * 150 / std::max(w, 1) + stripes / 2));
            p[2] = static_cast<unsigned char>(disc1 ? 30 : disc2 ? 40 : 110 + y * 100 / std::max(h, 1));
            p[3] = static_cast<unsigned char>(disc1 ? 40 : disc2 ? 220 : 140 + stripes);
        }
    return f;
}

// The record of the default values for a work image of w x h (simplicity 0, full sampling),
// with s = diagonal / 2200.
inline GrafelClassic_paramsCalc defaultRecord(int w, int h, float* scaleOut = nullptr)
{
    // In 64 bits: the sides of tall frames overflow a 32-bit sum of squares.
    float const s = std::sqrt(static_cast<float>(int64_t(w) * w + int64_t(h) * h)) / 2200.0f;
    GrafelClassic_paramsCalc p;
    p.direction = 45;
    p.lightness = 7 / 100.0f * 275 - 20;
    p.edgesThickness = 7 / 100.0f * 1.5f + 0.25f;
    p.edgesAccuracy = 30 / 100.0f * 20;
    p.maxStrokeLength = 40 * s;
    p.strokeDarkness = std::max(17 / 100.0f * 10, 0.05f);
    p.strokeRegion = ((20 - 1) / 49.0f * 4.9f + 0.1f) * s;
    p.colored = false;
    p.saturation = 10;
    p.numberOfStrokes = static_cast<float>(static_cast<double>(w) * h * 0.3 * 0.3);
    p.grade = 0.8f;
    p.simplicity = 1;
    p.preBlur = true;
    p.blurRadius = static_cast<int>(4 * std::sqrt(2 * s));
    p.blurSigma = ((3 - 1) / 9.0f * 0.225f + 0.025f) * 2 * s;
    p.postProcessing = true;
    p.postBlur = 21;
    p.postNoise = 11;
    p.postContrast = 0.1f;
    if (scaleOut)
        *scaleOut = s;
    return p;
}

// Strokes [a, b) of a frame drawn slice after slice on this thread until they are done, as one
// tile's steps are.
inline void drawHatchChunk(Classic::HatchFrame const& frame, int32_t a, int32_t b)
{
    Classic::HatchChunk chunk(frame, a, b);
    while (Classic::drawHatchSlice(frame, chunk)) {
    }
}

} // namespace Pelqa::ClassicTest
