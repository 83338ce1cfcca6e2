/*
 * Computes a plane's gradients in two parallel passes: the first smooths lum along x into scratch1
 * and along y into scratch2, and the second differentiates scratch1 along x into gx and scratch2
 * along y into gy, then fills magnitude if it is given. Both passes share one set of taps built
 * from sigma, and samples outside the plane read the nearest edge pixel. The second pass starts
 * only after the first has returned, because a row of gy reads rows of scratch2 that other workers
 * write.
 */
#include "engines/common/Gradients.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Pelqa {

namespace {

constexpr int kMaxTaps = 10;

struct Taps {
    float smooth[kMaxTaps];
    float deriv[kMaxTaps];
    int n = 0;
};

// Smooth tap i averages the Gaussian at i-0.5, i and i+0.5, and deriv[i] is the Gaussian's
// derivative at i; deriv[0] is never read. Taps stop once a smooth tap falls below 1e-6, or at
// kMaxTaps however large sigma is; for sigma 1 that happens at i = 6, giving 6 taps with smooth[0]
// = (0.8825 + 1 + 0.8825) / 3 ≈ 0.922.
Taps makeTaps(float sigma)
{
    Taps t;
    double const s2 = double(sigma) * sigma;
    auto e = [s2](double x) { return std::exp(-x * x / (2.0 * s2)); };
    for (int i = 0; i < kMaxTaps; ++i) {
        float const g = static_cast<float>((e(i - 0.5) + e(i) + e(i + 0.5)) / 3.0);
        if (g < 1e-6f)
            break;
        t.smooth[i] = g;
        t.deriv[i] = static_cast<float>(-i * e(i) / s2);
        t.n = i + 1;
    }
    return t;
}

// Copies one row into buf with n-1 copies of its edge pixels on each side, so that the tap
// loops below read clamped neighbours without a test per sample.
float const* padRow(float const* row, int w, int pad, std::vector<float>& buf)
{
    buf.resize(static_cast<std::size_t>(w) + 2 * pad);
    std::fill_n(buf.begin(), pad, row[0]);
    std::memcpy(buf.data() + pad, row, sizeof(float) * w);
    std::fill_n(buf.begin() + pad + w, pad, row[w - 1]);
    return buf.data() + pad;
}

} // namespace

void MakeGrads(float sigma, int w, int h, float const* lum, float* gx, float* gy,
               float* magnitude, float* scratch1, float* scratch2)
{
    if (w <= 0 || h <= 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    // A NaN sigma fails the comparison too, so it also gives zero gradients.
    if (!(sigma > 0.0f) || !std::isfinite(sigma)) {
        std::fill_n(gx, n, 0.0f);
        std::fill_n(gy, n, 0.0f);
        if (magnitude)
            std::fill_n(magnitude, n, 0.0f);
        return;
    }
    Taps const taps = makeTaps(sigma);
    int const k1 = taps.n - 1; // taps on each side of the centre
    auto rowOf = [&](float const* plane, int y) {
        // Clamping the row index makes rows above and below the plane read its edge row, so the y
        // loops need no padding.
        return plane + static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w;
    };

    // Smoothing: scratch1 along x, scratch2 along y.
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        std::vector<float> buf;
        for (int y = int(from); y < int(to); ++y) {
            float const* row = padRow(rowOf(lum, y), w, k1, buf);
            float* outX = scratch1 + static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                float s = taps.smooth[0] * row[x];
                for (int k = 1; k <= k1; ++k)
                    s += taps.smooth[k] * (row[x - k] + row[x + k]);
                outX[x] = s;
            }
            float* outY = scratch2 + static_cast<std::size_t>(y) * w;
            float const* centre = rowOf(lum, y);
            for (int x = 0; x < w; ++x)
                outY[x] = taps.smooth[0] * centre[x];
            for (int k = 1; k <= k1; ++k) {
                float const* up = rowOf(lum, y - k);
                float const* down = rowOf(lum, y + k);
                float const g = taps.smooth[k];
                for (int x = 0; x < w; ++x)
                    outY[x] += g * (up[x] + down[x]);
            }
        }
    });

    // Derivatives: gx of scratch1 along x, gy of scratch2 along y.
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        std::vector<float> buf;
        for (int y = int(from); y < int(to); ++y) {
            std::size_t const off = static_cast<std::size_t>(y) * w;
            float const* row = padRow(scratch1 + off, w, k1, buf);
            for (int x = 0; x < w; ++x) {
                float s = 0.0f;
                // deriv[k] is negative, so a plane whose values rise with x gives a positive gx;
                // gy below is likewise positive where values rise with y.
                for (int k = 1; k <= k1; ++k)
                    s += taps.deriv[k] * (row[x - k] - row[x + k]);
                gx[off + x] = s;
            }
            std::fill_n(gy + off, w, 0.0f);
            for (int k = 1; k <= k1; ++k) {
                float const* up = rowOf(scratch2, y - k);
                float const* down = rowOf(scratch2, y + k);
                float const d = taps.deriv[k];
                for (int x = 0; x < w; ++x)
                    gy[off + x] += d * (up[x] - down[x]);
            }
            if (magnitude) {
                for (int x = 0; x < w; ++x)
                    magnitude[off + x] = std::sqrt(gx[off + x] * gx[off + x] +
                                                   gy[off + x] * gy[off + x]);
            }
        }
    });
}

} // namespace Pelqa
