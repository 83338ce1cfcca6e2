#pragma once
// Packed A, R, G, B frames for the engines' filter tests: one flat colour, and a picture with the
// edges, gradients and texture a drawing engine traces.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Pelqa::Testing {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // A, R, G, B, stride 4 * width

    int stride() const { return 4 * width; }
    unsigned char const* data() const { return pixels.empty() ? nullptr : pixels.data(); }
    unsigned char* data() { return pixels.empty() ? nullptr : pixels.data(); }
    unsigned char const* at(int x, int y) const { return pixels.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

// One colour; alpha varies per pixel so that a lost alpha shows.
inline Frame flatFrame(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    Frame f{w, h, std::vector<unsigned char>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < f.pixels.size(); i += 4) {
        f.pixels[i] = static_cast<unsigned char>((i / 4 * 37) % 256);
        f.pixels[i + 1] = r;
        f.pixels[i + 2] = g;
        f.pixels[i + 3] = b;
    }
    return f;
}

// A picture with edges, gradients and texture: two discs and a stripe field over a ramp; the seed
// shifts the stripes and the alpha.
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

} // namespace Pelqa::Testing
