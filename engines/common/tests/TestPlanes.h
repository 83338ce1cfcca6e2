#pragma once
// Small synthetic planes and brute-force references for the block tests.

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace Pelqa::Testing {

struct PlaneSize {
    int w;
    int h;
};

// The sizes every block is checked on: single pixels, single rows and columns, odd sizes.
inline std::vector<PlaneSize> const& planeSizes()
{
    static std::vector<PlaneSize> const sizes = {{1, 1}, {1, 7}, {7, 1}, {2, 2},
                                                 {9, 100}, {37, 53}, {64, 3}};
    return sizes;
}

inline std::vector<float> randomPlane(std::size_t n, float lo, float hi, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

// Mean over the (2r+1)^2 window clipped to the plane, with the radius limited as BoxMean does.
inline std::vector<double> referenceBoxMean(int r, int w, int h, std::vector<double> const& src)
{
    r = std::max(0, std::min({r, (w - 1) / 2, (h - 1) / 2}));
    std::vector<double> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            int n = 0;
            for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) {
                    sum += src[std::size_t(yy) * w + xx];
                    ++n;
                }
            out[std::size_t(y) * w + x] = sum / n;
        }
    return out;
}

inline std::vector<double> toDouble(std::vector<float> const& v)
{
    return std::vector<double>(v.begin(), v.end());
}

} // namespace Pelqa::Testing
