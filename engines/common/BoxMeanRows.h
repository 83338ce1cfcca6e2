#pragma once
// The box-mean machinery behind BoxMean and the guided filters: box means of K planes in one
// pass over the rows, the planes' values produced by a loader (so that a product or a square
// needs no plane of its own) and each finished row of means handed to an emitter (so that a
// filter can combine them at once instead of storing them).

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Pelqa::Detail {

// The radius BoxMean uses: the window must fit the plane; a negative radius counts as 0.
inline int boxRadius(int radius, int w, int h)
{
    return std::max(0, std::min({radius, (w - 1) / 2, (h - 1) / 2}));
}

// A loader of rows: load(y, x0, x1, rows, scratch) points rows[k] at row y of plane k, so that
// rows[k][x] is the value at (x, y) for x in [x0, x1): in the caller's own planes, or in scratch
// (K * w floats, indexed as the planes are) for values it has to make. Cheaper than a call per
// value where the planes exist, or where a row is made from something else.
template <typename Load>
concept RowLoader = std::is_invocable_v<Load const&, int, int, int, float const**, float*>;

// Adds (sign +1) or subtracts (sign -1) row yy of the K planes to the column sums of columns
// [x0, x1), held at col[k * stride + x - x0]. The one way the column sums change, so that the
// passes that keep them agree to the last bit.
template <int K, typename Load>
void addBoxRow(Load const& load, int yy, double sign, int x0, int x1, double* col, std::size_t stride,
               float* scratch)
{
    if constexpr (RowLoader<Load>) {
        float const* rows[K];
        load(yy, x0, x1, rows, scratch);
        for (int k = 0; k < K; ++k) {
            double* c = col + k * stride - x0;
            float const* row = rows[k];
            // Adding -v is subtracting v, to the last bit, so both loaders give the same sums.
            if (sign > 0.0) {
                for (int x = x0; x < x1; ++x)
                    c[x] += double(row[x]);
            } else {
                for (int x = x0; x < x1; ++x)
                    c[x] -= double(row[x]);
            }
        }
    } else {
        for (int k = 0; k < K; ++k) {
            double* c = col + k * stride - x0;
            for (int x = x0; x < x1; ++x)
                c[x] += sign * double(load(k, yy, x));
        }
    }
}

// The column sums of rows y = 0, bandRows, 2 bandRows, ... (below h), as one pass down the
// plane keeps them from the top: the window of row 0 summed, then for each further row the row
// entering the window added and the row leaving it subtracted. Sums in double round, so where a
// pass starts changes its sums; a band that starts from these gives, row for row, what a single
// pass from the top gives, wherever the bands lie. Columns are independent: [x0, x1) at a time.
// sums: K * w doubles per band start, sums[(b * K + k) * w + x].
template <int K, typename Load>
void columnSumsAt(int r, int w, int h, Load const& load, int bandRows, int x0, int x1, double* sums)
{
    std::size_t const n = static_cast<std::size_t>(x1 - x0);
    thread_local std::vector<double> col;
    thread_local std::vector<float> scratch;
    col.assign(K * n, 0.0);
    scratch.resize(RowLoader<Load> ? K * static_cast<std::size_t>(w) : 0);
    auto keep = [&](int band) {
        for (int k = 0; k < K; ++k)
            std::copy_n(col.data() + k * n, n, sums + (static_cast<std::size_t>(band) * K + k) * w + x0);
    };
    for (int yy = 0; yy <= std::min(h - 1, r); ++yy)
        addBoxRow<K>(load, yy, 1.0, x0, x1, col.data(), n, scratch.data());
    keep(0);
    // Down to the start of the last band: the rows below it are the last band's own.
    int const lastStart = (h - 1) / bandRows * bandRows;
    for (int y = 1; y <= lastStart; ++y) {
        if (y + r < h)
            addBoxRow<K>(load, y + r, 1.0, x0, x1, col.data(), n, scratch.data());
        if (y - r - 1 >= 0)
            addBoxRow<K>(load, y - r - 1, -1.0, x0, x1, col.data(), n, scratch.data());
        if (y % bandRows == 0)
            keep(y / bandRows);
    }
}

// Rows [y0, y1): running column sums over the window rows and, along each row, a prefix sum of
// them, so the cost per pixel does not depend on the radius. Sums are kept in double: long
// add/subtract chains in float drift visibly on large planes, and in double a constant plane
// comes out exactly constant. The column sums of row y0 are startSums (K rows of w values), or,
// without them, summed afresh over the window of row y0.
//   load(k, y, x) -> float: value of plane k at (x, y); or a RowLoader
//   emit(y, float const* const* means): means[k][x] for row y, valid during the call
template <int K, typename Load, typename Emit>
void boxMeanBand(int r, int w, int h, Load const& load, Emit const& emit, int y0, int y1,
                 double const* startSums = nullptr)
{
    // The prefix sum along a row is one long chain of dependent additions; running it as
    // kChains interleaved chains over equal segments (the tail padded with zeros) lets the
    // processor overlap them, and the segment offsets are added afterwards.
    constexpr int kChains = 4;
    int const seg = (w + kChains - 1) / kChains;
    std::size_t const padded = static_cast<std::size_t>(seg) * kChains;
    // A band is a few dozen rows: its buffers are kept per thread rather than made for each.
    thread_local std::vector<double> colSum;
    thread_local std::vector<double> prefix;
    thread_local std::vector<double> invCols;
    thread_local std::vector<float> meanRows;
    thread_local std::vector<float> scratch;
    colSum.assign(K * padded, 0.0);
    prefix.assign(padded + 1, 0.0);
    invCols.resize(static_cast<std::size_t>(w));
    meanRows.resize(K * static_cast<std::size_t>(w));
    scratch.resize(RowLoader<Load> ? K * static_cast<std::size_t>(w) : 0);
    float const* means[K];
    for (int k = 0; k < K; ++k)
        means[k] = meanRows.data() + k * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x)
        invCols[x] = 1.0 / (std::min(w - 1, x + r) - std::max(0, x - r) + 1);

    auto addRow = [&](int yy, double sign) {
        addBoxRow<K>(load, yy, sign, 0, w, colSum.data(), padded, scratch.data());
    };
    if (startSums) {
        for (int k = 0; k < K; ++k)
            std::copy_n(startSums + k * static_cast<std::size_t>(w), w, colSum.data() + k * padded);
    } else {
        for (int yy = std::max(0, y0 - r); yy <= std::min(h - 1, y0 + r); ++yy)
            addRow(yy, 1.0);
    }

    for (int y = y0; y < y1; ++y) {
        if (y > y0) {
            if (y + r < h)
                addRow(y + r, 1.0);
            if (y - r - 1 >= 0)
                addRow(y - r - 1, -1.0);
        }
        double const invRows = 1.0 / (std::min(h - 1, y + r) - std::max(0, y - r) + 1);
        for (int k = 0; k < K; ++k) {
            double const* col = colSum.data() + k * padded;
            double acc[kChains] = {};
            for (int i = 0; i < seg; ++i) {
                for (int c = 0; c < kChains; ++c) {
                    acc[c] += col[c * seg + i];
                    prefix[c * seg + i + 1] = acc[c];
                }
            }
            double offset = 0.0;
            for (int c = 1; c < kChains; ++c) {
                offset += acc[c - 1];
                double* part = prefix.data() + c * seg + 1;
                for (int i = 0; i < seg; ++i)
                    part[i] += offset;
            }
            float* out = meanRows.data() + k * static_cast<std::size_t>(w);
            auto clipped = [&](int x) {
                int const lo = std::max(0, x - r);
                int const hi = std::min(w, x + r + 1);
                out[x] = static_cast<float>((prefix[hi] - prefix[lo]) * invRows * invCols[x]);
            };
            // Away from the borders the window is whole and the loop runs on vectors.
            int const leftEnd = std::min(w, r);
            int const rightStart = std::max(leftEnd, w - r);
            for (int x = 0; x < leftEnd; ++x)
                clipped(x);
            double const* pre = prefix.data();
            for (int x = leftEnd; x < rightStart; ++x)
                out[x] = static_cast<float>((pre[x + r + 1] - pre[x - r]) * invRows * invCols[x]);
            for (int x = rightStart; x < w; ++x)
                clipped(x);
        }
        emit(y, means);
    }
}

// Rows of one band of boxMeans: few enough that a frame has bands for every worker, enough that
// a band's start costs little beside its rows.
inline constexpr int kBoxBandRows = 32;
// Columns whose sums at the band starts one task works out.
inline constexpr uint32_t kBoxStripColumns = 128;

// Box means of K planes over the whole w x h plane, in bands of rows spread over the pool. The
// means are those of one pass from the top, whatever the number of workers: each band starts
// from the column sums such a pass has there (columnSumsAt). Bands read rows beyond their own, so
// the emitter must not write any plane that the loader reads; it may read and write row y of
// other planes (the guided filters write their result over the guide).
template <int K, typename Load, typename Emit>
void boxMeans(int radius, int w, int h, Load const& load, Emit const& emit)
{
    if (w <= 0 || h <= 0)
        return;
    int const r = boxRadius(radius, w, h);
    int const bands = (h + kBoxBandRows - 1) / kBoxBandRows;
    // A single pass from the top is what the bands give; with one worker there is nobody to
    // share the bands with, and the column sums at their starts would be worked out for nothing.
    if (bands == 1 || workerCount() == 1) {
        boxMeanBand<K>(r, w, h, load, emit, 0, h);
        return;
    }
    PlaneBuffer<double> sums(static_cast<std::size_t>(bands) * K * w, PlaneBuffer<double>::Fill::Uninitialised);
    forEachPiece(static_cast<std::size_t>(w), kBoxStripColumns, [&](uint32_t, uint32_t x0, uint32_t x1) {
        columnSumsAt<K>(r, w, h, load, kBoxBandRows, static_cast<int>(x0), static_cast<int>(x1), sums.data());
    });
    forEachPiece(static_cast<std::size_t>(h), kBoxBandRows, [&](uint32_t band, uint32_t y0, uint32_t y1) {
        boxMeanBand<K>(r, w, h, load, emit, static_cast<int>(y0), static_cast<int>(y1),
                       sums.data() + static_cast<std::size_t>(band) * K * w);
    });
}

} // namespace Pelqa::Detail
