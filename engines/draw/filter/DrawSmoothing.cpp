// Box mean and guided filter of the Draw engine. Both run on the shared running-sum machinery
// of engines/common, but with the window clipped at the borders at full radius: a plane smaller
// than the window is averaged whole instead of with a shrunken radius.

#include "engines/draw/filter/DrawImageBlocks.h"

#include "engines/common/BoxMeanRows.h"
#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <cstring>

namespace Pelqa::Draw {

namespace {

// Box means of K planes with the window clipped to the plane; bands of rows over the pool.
// The emitter may write only planes the loader does not read (bands read rows beyond their own).
template <int K, typename Load, typename Emit>
void clippedBoxMeans(int r, int W, int H, Load const& load, Emit const& emit)
{
    if (W <= 0 || H <= 0)
        return;
    // A window wider than the plane covers all of it: larger radii change nothing.
    r = std::clamp(r, 0, std::max(W, H));
    // Bands of a fixed height whatever the worker count: a band's running sums start afresh, and
    // where the sums round (they do for the guided filter's coefficients), the means depend on
    // where they started. Each band fills its column sums over 2r+1 rows first, so bands stay
    // tall next to the window.
    uint32_t const bandRows = static_cast<uint32_t>(std::max(32, 4 * r));
    forEachPiece(static_cast<size_t>(H), bandRows, [&](uint32_t, uint32_t from, uint32_t to) {
        Detail::boxMeanBand<K>(r, W, H, load, emit, static_cast<int>(from), static_cast<int>(to));
    });
}

PlaneBuffer<float> workPlane(int64_t n)
{
    return PlaneBuffer<float>(static_cast<size_t>(n), PlaneBuffer<float>::Fill::Uninitialised);
}

} // namespace

void s_BoxMean(int r, int W, int H, float const* src, float* dst)
{
    if (W <= 0 || H <= 0)
        return;
    if (r <= 0) {
        std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(W) * static_cast<size_t>(H));
        return;
    }
    auto const load = [src, W](int, int y, int x) { return src[static_cast<int64_t>(y) * W + x]; };
    auto const emit = [dst, W](int y, float const* const* means) {
        std::memcpy(dst + static_cast<int64_t>(y) * W, means[0], sizeof(float) * static_cast<size_t>(W));
    };
    clippedBoxMeans<1>(r, W, H, load, emit);
}

void s_GetIntensity(int64_t N, float const* colour, float* I)
{
    forEachPixelRange(static_cast<size_t>(std::max<int64_t>(N, 0)), [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const* c = colour + 4 * static_cast<int64_t>(i);
            I[i] = 0.114f * c[0] + 0.587f * c[1] + 0.299f * c[2];
        }
    });
}

void s_SmartBluringImage(int W, int H, int r, float eps, float const* colour, float* out)
{
    if (W <= 0 || H <= 0)
        return;
    int64_t const N = static_cast<int64_t>(W) * H;
    auto I = workPlane(N);
    auto meanI = workPlane(N);
    auto variance = workPlane(N);
    // alpha of B, G, R, then beta of B, G, R.
    auto coefficients = workPlane(6 * N);
    float* const coef = coefficients.data();

    s_GetIntensity(N, colour, I.data());

    // Mean and regularised variance of the guide; its square is formed on the fly.
    float const* guide = I.data();
    clippedBoxMeans<2>(
        r, W, H,
        [guide, W](int k, int y, int x) {
            float const v = guide[static_cast<int64_t>(y) * W + x];
            return k == 0 ? v : v * v;
        },
        [&, W](int y, float const* const* m) {
            int64_t const row = static_cast<int64_t>(y) * W;
            for (int x = 0; x < W; ++x) {
                meanI[row + x] = m[0][x];
                variance[row + x] = std::max(m[1][x] - m[0][x] * m[0][x], 0.0f) + eps;
            }
        });

    // The linear model of each channel: the three channels side by side in one pass, the
    // products with the guide formed on the fly.
    clippedBoxMeans<6>(
        r, W, H,
        [colour, guide, W](int k, int y, int x) {
            int64_t const i = static_cast<int64_t>(y) * W + x;
            float const p = colour[4 * i + (k % 3)];
            return k < 3 ? p : guide[i] * p;
        },
        [&, W, N](int y, float const* const* m) {
            int64_t const row = static_cast<int64_t>(y) * W;
            for (int c = 0; c < 3; ++c) {
                float* alpha = coef + c * N + row;
                float* beta = coef + (3 + c) * N + row;
                for (int x = 0; x < W; ++x) {
                    float const mI = meanI[row + x];
                    float const a = (m[3 + c][x] - mI * m[c][x]) / variance[row + x];
                    alpha[x] = a;
                    beta[x] = m[c][x] - a * mI;
                }
            }
        });

    // Averaged model applied to the guide. The colour image is not read any more, so out may be
    // the colour image itself.
    clippedBoxMeans<6>(
        r, W, H,
        [coef, W, N](int k, int y, int x) { return coef[k * N + static_cast<int64_t>(y) * W + x]; },
        [out, guide, W](int y, float const* const* m) {
            int64_t const row = static_cast<int64_t>(y) * W;
            for (int x = 0; x < W; ++x) {
                float* o = out + 4 * (row + x);
                float const g = guide[row + x];
                for (int c = 0; c < 3; ++c)
                    o[c] = std::clamp(m[c][x] * g + m[3 + c][x], 0.0f, 1.0f);
            }
        });
}

} // namespace Pelqa::Draw
