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

    // Pass 1: smoothed along x (Hs) and along y (Vs).
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
            for (int x = 0; x < W; ++x) {
                float h = t.smooth[0] * src[at(x, y)];
                float v = h;
                for (int i = 1; i < t.count; ++i) {
                    h += t.smooth[i] * (src[at(cx(x - i), y)] + src[at(cx(x + i), y)]);
                    v += t.smooth[i] * (src[at(x, cy(y - i))] + src[at(x, cy(y + i))]);
                }
                hs[at(x, y)] = h;
                vs[at(x, y)] = v;
            }
        }
    });
    // Pass 2: derivatives across the smoothed planes.
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
            for (int x = 0; x < W; ++x) {
                float dx = 0.0f;
                float dy = 0.0f;
                for (int i = 1; i < t.count; ++i) {
                    dx += t.derive[i] * (hs[at(cx(x - i), y)] - hs[at(cx(x + i), y)]);
                    dy += t.derive[i] * (vs[at(x, cy(y - i))] - vs[at(x, cy(y + i))]);
                }
                dx /= t.norm;
                dy /= t.norm;
                gx[at(x, y)] = dx;
                gy[at(x, y)] = dy;
                mag[at(x, y)] = std::sqrt(dx * dx + dy * dy);
            }
        }
    });
}

} // namespace Pelqa::Draw
