#pragma once
// Frames and engine records for the filter's tests.

#include "engines/artistic/filter/GrafelArtistic_paramsCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Pelqa::ArtisticTest {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // A, R, G, B, stride 4 * width

    int stride() const { return 4 * width; }
    unsigned char const* data() const { return pixels.empty() ? nullptr : pixels.data(); }
    unsigned char* data() { return pixels.empty() ? nullptr : pixels.data(); }
    unsigned char const* at(int x, int y) const { return pixels.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

inline Frame flatFrame(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    Frame f{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < f.pixels.size(); i += 4) {
        f.pixels[i] = static_cast<unsigned char>((i / 4 * 37) % 256); // alpha varies per pixel
        f.pixels[i + 1] = r;
        f.pixels[i + 2] = g;
        f.pixels[i + 3] = b;
    }
    return f;
}

// A picture with edges, gradients and texture: two discs and a stripe field over a ramp.
inline Frame texturedFrame(int w, int h, int seed = 0)
{
    Frame f{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = f.pixels.data() + 4 * (static_cast<size_t>(y) * w + x);
            float const dx1 = x - 0.3f * w, dy1 = y - 0.4f * h;
            float const dx2 = x - 0.7f * w, dy2 = y - 0.6f * h;
            bool const disc1 = dx1 * dx1 + dy1 * dy1 < 0.05f * w * h;
            bool const disc2 = dx2 * dx2 + dy2 * dy2 < 0.03f * w * h;
            int const stripes = ((x + 2 * y + seed * 7) / 6) % 2 ? 40 : 0;
            p[0] = static_cast<unsigned char>(255 - (x + y + seed) % 50);
            p[1] = static_cast<unsigned char>(disc1 ? 200 : std::min(255, 60 + x * 150 / std::max(w, 1) + stripes));
            p[2] = static_cast<unsigned char>(disc2 ? 30 : 90 + y * 120 / std::max(h, 1));
            p[3] = static_cast<unsigned char>(disc1 ? 40 : disc2 ? 220 : 120 + stripes);
        }
    }
    return f;
}

// The record the renderer makes from the parameters' default values, for a frame of w x h at
// full resolution, with the simplicity given.
inline GrafelArtistic_paramsCalc defaultRecord(int w, int h, int simplicity = 50)
{
    GrafelArtistic_paramsCalc p;
    float const S = simplicity / 100.0f * 3.0f + 1.0f;
    int const ww = S != 1.0f ? static_cast<int>(w / S) : w;
    int const wh = S != 1.0f ? static_cast<int>(h / S) : h;
    float const U = std::sqrt(static_cast<float>(ww * ww + wh * wh)) / 2200.0f;
    p.transcateRadius = std::max(1, static_cast<int>(3 * U));
    if (p.transcateRadius < 2)
        p.transcateRadius = 1;
    p.colourThreshold = static_cast<int>(50 * U) < 2 ? 1 : static_cast<int>(50 * U);
    p.step = (0.4f * U + 0.4f) * 1.44f;
    p.blackWhite = false;
    p.candidates = 25;
    p.accuracy = 70 / 100.0f * 0.025f;
    p.edgeAccuracy = 50 / 100.0f * 0.05f;
    p.maxLength = 100 * U;
    p.minLength = 0;
    p.strokeWidth = 50 / 100.0f * 5 * U;
    p.edgeWidth = 60 / 100.0f * 5 * U;
    p.strokeAlpha = 1 - 60 / 100.0f;
    p.edgeAlpha = 1 - 70 / 100.0f;
    p.inertia = 0.02f;
    p.strokeCount = static_cast<int>(25000 * U);
    p.edgeStrokeCount = static_cast<int>(6500 * U);
    p.angle = 45 * 0.017453292f;
    p.edgeLevel = 10 / 100.0f * 0.5f;
    p.angleJitter = 0.25f;
    p.grade = 0.9f;
    p.scale = S;
    p.preBlur = true;
    p.blurRadius = static_cast<int>(3 * std::sqrt(2 * U));
    p.blurEps = 2 * U * 3;
    p.postProcessing = true;
    p.postBlur = 40;
    p.postNoise = 16;
    p.postContrast = 0.15f;
    return p;
}

} // namespace Pelqa::ArtisticTest
