// Bicubic rescale and the weak-edge fill of the Draw engine.

#include "engines/draw/filter/DrawImageBlocks.h"

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Pelqa::Draw {

namespace {

// The rescale and the fill are memory-bound; more than four threads only add queueing.
constexpr uint32_t kMaxThreads = 4;
constexpr int kGrid = 64;
constexpr int kRelaxPasses = 175;
// The rescale keeps at most kGroupRows rows of its vertical pass at once, and fewer when they
// would hold more than kGroupFloats; the horizontal taps are worked out for kColumnBlock
// destination columns at a time, and reused for every row kept.
constexpr int kGroupRows = 64;
constexpr int kGroupFloats = 16384;
constexpr int kColumnBlock = 256;

float keys(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return 1.5f * x * x * x - 2.5f * x * x + 1.0f;
    if (x < 2.0f)
        return -0.5f * x * x * x + 2.5f * x * x - 4.0f * x + 2.0f;
    return 0.0f;
}

// Source position of destination index i, the two end samples aligned. With one source sample
// there is nothing to interpolate, and one destination sample takes the middle of the source
// (the aligned ratio would divide 0 by 0).
float sourcePosition(int i, int srcN, int dstN)
{
    if (srcN == 1)
        return 0.0f;
    if (dstN == 1)
        return static_cast<float>(srcN - 1) * 0.5f;
    float const scale = static_cast<float>(dstN - 1) / static_cast<float>(srcN - 1);
    return static_cast<float>(i) / scale;
}

// Up to four taps of one destination sample and the sum of their weights (never 0: the window
// always holds the nearest sample, weighted 1 or close to it). Results are divided by the sum
// rather than weights normalised first, so a constant plane comes back exactly constant.
struct Taps {
    int first = 0;
    int count = 0;
    float w[4] = {};
    float sum = 0.0f;
};

Taps tapsAt(int i, int srcN, int dstN)
{
    float const d = sourcePosition(i, srcN, dstN);
    int const e = std::clamp(static_cast<int>(d), 0, srcN - 1);
    Taps t;
    t.first = std::max(e - 1, 0);
    int const last = std::min(e + 2, srcN - 1);
    t.count = last - t.first + 1;
    for (int k = 0; k < t.count; ++k) {
        t.w[k] = keys(d - static_cast<float>(t.first + k));
        t.sum += t.w[k];
    }
    return t;
}

// The vertical pass for a destination row with taps t: the weighted sum of the taps' source rows,
// divided by their weight sum; at one column, or along a whole row into out.
float verticalAt(Taps const& t, float const* src, int srcW, int x)
{
    float v = 0.0f;
    for (int k = 0; k < t.count; ++k)
        v += t.w[k] * src[static_cast<int64_t>(t.first + k) * srcW + x];
    return v / t.sum;
}

void verticalRow(Taps const& t, float const* src, int srcW, float* out)
{
    std::fill(out, out + srcW, 0.0f);
    for (int k = 0; k < t.count; ++k) {
        float const* row = src + static_cast<int64_t>(t.first + k) * srcW;
        float const w = t.w[k];
        for (int x = 0; x < srcW; ++x)
            out[x] += w * row[x];
    }
    for (int x = 0; x < srcW; ++x)
        out[x] /= t.sum;
}

// The horizontal pass for one destination sample with taps t over a row of the vertical pass,
// column(x) giving its value at source column x.
template <typename Column>
float horizontalAt(Taps const& t, Column const& column)
{
    float v = 0.0f;
    for (int k = 0; k < t.count; ++k)
        v += t.w[k] * column(t.first + k);
    return v / t.sum;
}

void relax(float* value, float const* weight)
{
    auto cell = [&](int y, int x) {
        int const i = y * kGrid + x;
        if (weight[i] < 1.0f)
            value[i] = 0.25f * (value[i - 1] + value[i + 1] + value[i - kGrid] + value[i + kGrid]);
    };
    for (int pass = 0; pass < kRelaxPasses; ++pass) {
        for (int first = 1; first <= 2; ++first) {
            for (int y = 1; y < kGrid - 1; ++y)
                for (int x = first; x < kGrid - 1; x += 2)
                    cell(y, x);
        }
    }
}

} // namespace

void s_BiCubicScaling(int srcW, int srcH, float const* src, int dstW, int dstH, float* dst)
{
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
        return;
    // The vertical pass then the horizontal one, but never a whole plane between them: a 64-sample
    // grid stretched over a thin frame's long side would need 64 floats of it per pixel. Each
    // destination row takes its row of the vertical pass only where its horizontal taps read.
    // When the whole source row is read (every sample reads its four neighbours, so from a
    // quarter of the source width on), rows are worked out whole, a few at a time; when a long
    // row shrinks to a few samples, each sample works out its own up to four columns instead.
    bool const wholeRows = srcW <= 4 * static_cast<int64_t>(dstW);
    int const groupRows = wholeRows ? std::clamp(kGroupFloats / srcW, 1, kGroupRows) : kGroupRows;
    int const blockColumns = std::min(kColumnBlock, dstW);
    uint32_t const threads = std::min(kMaxThreads, workerCount());

    forEachRange(
        static_cast<size_t>(dstH), 1,
        [&](uint32_t from, uint32_t to) {
            std::vector<Taps> vertical(static_cast<size_t>(groupRows));
            std::vector<Taps> horizontal(static_cast<size_t>(blockColumns));
            std::vector<float> rows(wholeRows ? static_cast<size_t>(groupRows) * srcW : 0);
            for (uint32_t i0 = from; i0 < to; i0 += static_cast<uint32_t>(groupRows)) {
                int const n = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(groupRows), to - i0));
                for (int g = 0; g < n; ++g) {
                    vertical[static_cast<size_t>(g)] = tapsAt(static_cast<int>(i0) + g, srcH, dstH);
                    if (wholeRows)
                        verticalRow(vertical[static_cast<size_t>(g)], src, srcW,
                                    rows.data() + static_cast<int64_t>(g) * srcW);
                }
                // The horizontal taps of a block of columns serve every row of the group.
                for (int j0 = 0; j0 < dstW; j0 += blockColumns) {
                    int const m = std::min(blockColumns, dstW - j0);
                    for (int j = 0; j < m; ++j)
                        horizontal[static_cast<size_t>(j)] = tapsAt(j0 + j, srcW, dstW);
                    for (int g = 0; g < n; ++g) {
                        float* out = dst + (static_cast<int64_t>(i0) + g) * dstW + j0;
                        if (wholeRows) {
                            float const* row = rows.data() + static_cast<int64_t>(g) * srcW;
                            for (int j = 0; j < m; ++j)
                                out[j] = horizontalAt(horizontal[static_cast<size_t>(j)],
                                                      [row](int x) { return row[x]; });
                        } else {
                            Taps const& tv = vertical[static_cast<size_t>(g)];
                            for (int j = 0; j < m; ++j)
                                out[j] = horizontalAt(horizontal[static_cast<size_t>(j)],
                                                      [&](int x) { return verticalAt(tv, src, srcW, x); });
                        }
                    }
                }
            }
        },
        threads);
}

void Spread(int W, int H, float k, float* plane, float const* E)
{
    if (W <= 0 || H <= 0)
        return;
    int64_t const N = static_cast<int64_t>(W) * H;
    uint32_t const threads = std::min(kMaxThreads, workerCount());
    auto fill = [&](auto&& body) { forEachRange(static_cast<size_t>(N), kPixelChunk, body, threads); };
    using Fill = PlaneBuffer<float>::Fill;

    PlaneBuffer<float> mask(static_cast<size_t>(N), Fill::Uninitialised);
    fill([&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i)
            mask[i] = E[i] > k ? 1.0f : 0.0f;
    });

    std::vector<float> weightGrid(kGrid * kGrid, 0.0f);
    std::vector<float> valueGrid(kGrid * kGrid, 0.0f);
    sideBySide([&] { s_BiCubicScaling(W, H, mask.data(), kGrid, kGrid, weightGrid.data()); },
               [&] { s_BiCubicScaling(W, H, plane, kGrid, kGrid, valueGrid.data()); });

    relax(valueGrid.data(), weightGrid.data());

    // The mask plane is free again: it takes the filled plane.
    PlaneBuffer<float> weights(static_cast<size_t>(N), Fill::Uninitialised);
    float* filled = mask.data();
    sideBySide([&] { s_BiCubicScaling(kGrid, kGrid, valueGrid.data(), W, H, filled); },
               [&] { s_BiCubicScaling(kGrid, kGrid, weightGrid.data(), W, H, weights.data()); });

    fill([&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const wt = weights[i];
            if (wt < 1.0f)
                plane[i] = filled[i] + (plane[i] - filled[i]) * wt;
        }
    });
}

} // namespace Pelqa::Draw
