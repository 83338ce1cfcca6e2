// Normalised Gaussian-derivative gradient of the Draw engine.

#include "engines/draw/filter/DrawImageBlocks.h"

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <cmath>

namespace Pelqa::Draw {

namespace {

constexpr int kMaxTaps = 12;

struct Taps {
    int count = 0;
    float smooth[kMaxTaps] = {};
    float derive[kMaxTaps] = {};
    float norm = 1.0f;
};

Taps makeTaps(float sigma)
{
    Taps t;
    // Brings the response to a unit step edge to about the same height for every sigma.
    t.norm = sigma < 0.4f ? 185.0f * std::pow(sigma, 8.0f)
                          : std::max(1.68f * sigma - 0.6f, 1.58f * sigma - 0.52f);
    float const s2 = sigma * sigma;
    auto e = [s2](float x) { return std::exp(-x * x / (2.0f * s2)); };
    for (int i = 0; i < kMaxTaps; ++i) {
        float const fi = static_cast<float>(i);
        float const g = (e(fi + 0.5f) + e(fi) + e(fi - 0.5f)) / 3.0f;
        if (!(g >= 0.000001f))
            break;
        t.smooth[i] = g;
        t.derive[i] = -fi * e(fi) / s2;
        t.count = i + 1;
    }
    return t;
}

} // namespace

void s_MakeGradientXY(float sigma, int W, int H, float const* src, float* gx, float* gy, float* mag)
{
    if (W <= 0 || H <= 0)
        return;
    int64_t const N = static_cast<int64_t>(W) * H;
    Taps const t = makeTaps(sigma);
    // A sigma that is no positive number leaves no usable tap (or a zero divisor): no gradient.
    if (t.count == 0 || !(t.norm > 0.0f) || !std::isfinite(t.norm)) {
        std::fill(gx, gx + N, 0.0f);
        std::fill(gy, gy + N, 0.0f);
        std::fill(mag, mag + N, 0.0f);
        return;
    }
    PlaneBuffer<float> hs(static_cast<size_t>(N), PlaneBuffer<float>::Fill::Uninitialised);
    PlaneBuffer<float> vs(static_cast<size_t>(N), PlaneBuffer<float>::Fill::Uninitialised);
    auto at = [W](int x, int y) { return static_cast<int64_t>(y) * W + x; };
    auto cx = [W](int x) { return std::clamp(x, 0, W - 1); };
    auto cy = [H](int y) { return std::clamp(y, 0, H - 1); };

    int const k = t.count;
    // Columns whose taps all fall inside the row; the others clamp their indices.
    int const innerFrom = std::min(k - 1, W);
    int const innerTo = std::max(innerFrom, W - (k - 1));

    // Pass 1: smoothed along x (Hs) and along y (Vs).
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        float const* up[kMaxTaps];
        float const* down[kMaxTaps];
        for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
            float const* row = src + at(0, y);
            for (int i = 1; i < k; ++i) {
                up[i] = src + at(0, cy(y - i));
                down[i] = src + at(0, cy(y + i));
            }
            float* h = hs.data() + at(0, y);
            float* v = vs.data() + at(0, y);
            for (int x = 0; x < W; ++x) {
                float sum = t.smooth[0] * row[x];
                for (int i = 1; i < k; ++i)
                    sum += t.smooth[i] * (up[i][x] + down[i][x]);
                v[x] = sum;
            }
            auto horizontal = [&](int x, auto index) {
                float sum = t.smooth[0] * row[x];
                for (int i = 1; i < k; ++i)
                    sum += t.smooth[i] * (row[index(x - i)] + row[index(x + i)]);
                h[x] = sum;
            };
            auto clamped = [&](int x) { return cx(x); };
            auto direct = [](int x) { return x; };
            for (int x = 0; x < innerFrom; ++x)
                horizontal(x, clamped);
            for (int x = innerFrom; x < innerTo; ++x)
                horizontal(x, direct);
            for (int x = innerTo; x < W; ++x)
                horizontal(x, clamped);
        }
    });
    // Pass 2: derivatives across the smoothed planes.
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        float const* up[kMaxTaps];
        float const* down[kMaxTaps];
        for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
            float const* h = hs.data() + at(0, y);
            for (int i = 1; i < k; ++i) {
                up[i] = vs.data() + at(0, cy(y - i));
                down[i] = vs.data() + at(0, cy(y + i));
            }
            float* ox = gx + at(0, y);
            float* oy = gy + at(0, y);
            float* om = mag + at(0, y);
            for (int x = 0; x < W; ++x) {
                float dy = 0.0f;
                for (int i = 1; i < k; ++i)
                    dy += t.derive[i] * (up[i][x] - down[i][x]);
                oy[x] = dy / t.norm;
            }
            auto horizontal = [&](int x, auto index) {
                float dx = 0.0f;
                for (int i = 1; i < k; ++i)
                    dx += t.derive[i] * (h[index(x - i)] - h[index(x + i)]);
                ox[x] = dx / t.norm;
            };
            auto clamped = [&](int x) { return cx(x); };
            auto direct = [](int x) { return x; };
            for (int x = 0; x < innerFrom; ++x)
                horizontal(x, clamped);
            for (int x = innerFrom; x < innerTo; ++x)
                horizontal(x, direct);
            for (int x = innerTo; x < W; ++x)
                horizontal(x, clamped);
            for (int x = 0; x < W; ++x)
                om[x] = std::sqrt(ox[x] * ox[x] + oy[x] * oy[x]);
        }
    });
}

} // namespace Pelqa::Draw
