#pragma once
// The box-mean machinery behind BoxMean and the guided filters: box means of K planes in one
// pass over the rows, the planes' values produced by a loader (so that a product or a square
// needs no plane of its own) and each finished row of means handed to an emitter (so that a
// filter can combine them at once instead of storing them).

#include "engines/common/Parallel.h"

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

// A loader of whole rows: load(y, rows, scratch) points rows[k] at row y of plane k (w values),
// in the caller's own planes or in scratch (K * w floats) for rows it has to make. Cheaper than a
// call per value where the planes exist, or where a row is made from something else.
template <typename Load>
concept RowLoader = std::is_invocable_v<Load const&, int, float const**, float*>;

// The most a thread keeps of one caller's band buffers from one band to the next: the rows of
// any frame up to some 70,000 pixels wide.
inline constexpr std::size_t kKeptBandBytes = std::size_t(8) << 20;

// Rows [y0, y1): running column sums over the window rows and, along each row, a prefix sum of
// them, so the cost per pixel does not depend on the radius. Sums are kept in double: long
// add/subtract chains in float drift visibly on large planes, and in double a constant plane
// comes out exactly constant. The column sums start afresh at y0, over the window of row y0, so
// a band's means depend on nothing above that window.
//   load(k, y, x) -> float: value of plane k at (x, y); or a RowLoader
//   emit(y, float const* const* means): means[k][x] for row y, valid during the call
template <int K, typename Load, typename Emit>
void boxMeanBand(int r, int w, int h, Load const& load, Emit const& emit, int y0, int y1)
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
    colSum.resize(K * padded);
    prefix.resize(padded + 1);
    invCols.resize(static_cast<std::size_t>(w));
    meanRows.resize(K * static_cast<std::size_t>(w));
    scratch.resize(RowLoader<Load> ? K * static_cast<std::size_t>(w) : 0);
    // Every prefix but the first is written before it is read; the tail of each column-sum row
    // beyond w stays zero, so that the chains over it add nothing.
    prefix[0] = 0.0;
    std::fill(colSum.begin(), colSum.end(), 0.0);
    float const* means[K];
    for (int k = 0; k < K; ++k)
        means[k] = meanRows.data() + k * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x)
        invCols[x] = 1.0 / (std::min(w - 1, x + r) - std::max(0, x - r) + 1);

    // Adding -v is subtracting v, to the last bit, so both loaders give the same sums.
    auto addRow = [&](int yy, double sign) {
        if constexpr (RowLoader<Load>) {
            float const* rows[K];
            load(yy, rows, scratch.data());
            for (int k = 0; k < K; ++k) {
                double* col = colSum.data() + k * padded;
                float const* row = rows[k];
                if (sign > 0.0) {
                    for (int x = 0; x < w; ++x)
                        col[x] += double(row[x]);
                } else {
                    for (int x = 0; x < w; ++x)
                        col[x] -= double(row[x]);
                }
            }
        } else {
            for (int k = 0; k < K; ++k) {
                double* col = colSum.data() + k * padded;
                for (int x = 0; x < w; ++x)
                    col[x] += sign * double(load(k, yy, x));
            }
        }
    };
    for (int yy = std::max(0, y0 - r); yy <= std::min(h - 1, y0 + r); ++yy)
        addRow(yy, 1.0);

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
    // Buffers beyond kKeptBandBytes are given back: a frame one row high and millions of pixels
    // wide would otherwise leave hundreds of megabytes with every thread that ever ran one of its
    // bands, for every caller of these means, for the life of the process.
    if (sizeof(double) * (colSum.capacity() + prefix.capacity() + invCols.capacity()) +
            sizeof(float) * (meanRows.capacity() + scratch.capacity()) >
        kKeptBandBytes) {
        std::vector<double>().swap(colSum);
        std::vector<double>().swap(prefix);
        std::vector<double>().swap(invCols);
        std::vector<float>().swap(meanRows);
        std::vector<float>().swap(scratch);
    }
}

// Rows of one band of boxMeans, from the radius alone: a band sums its first window afresh (2r + 1
// rows) and then moves it down its rows, so a band of twice that many rows, and at least 32, keeps
// the fresh start to a fraction of its work.
inline int boxBandRows(int r)
{
    return std::max(32, 2 * (2 * r + 1));
}

// Box means of K planes over the whole w x h plane, in bands of rows spread over the pool. The
// bands lie at rows fixed by the radius, and each sums its first window afresh: sums in double
// round, so where a running sum starts shows in the last bits of the means, and fixed starts make
// the means the same whatever the number of workers. Bands read rows beyond their own, so the
// emitter must not write any plane that the loader reads; it may read and write row y of other
// planes (the guided filters write their result over the guide).
template <int K, typename Load, typename Emit>
void boxMeans(int radius, int w, int h, Load const& load, Emit const& emit)
{
    if (w <= 0 || h <= 0)
        return;
    int const r = boxRadius(radius, w, h);
    forEachPiece(static_cast<std::size_t>(h), static_cast<uint32_t>(boxBandRows(r)),
                 [&](uint32_t, uint32_t y0, uint32_t y1) {
                     boxMeanBand<K>(r, w, h, load, emit, static_cast<int>(y0), static_cast<int>(y1));
                 });
}

} // namespace Pelqa::Detail
