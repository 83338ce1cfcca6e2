/*
 * Resamples interleaved float images, with rescaleBicubic choosing among the workers. bicubicPass
 * handles mild scaling, reduceBoxed whole-block reductions, and rescaleSumming (driven by the
 * spans areaSpans builds) other reductions; when one side grows, summing into a temporary image is
 * followed by bicubicPass. Each worker splits destination rows through forRows, which runs them on
 * the calling thread when source and destination overlap. ProgressRange brackets each call in a
 * nested progress range, finished rows report through notify(), and a cancel request stops a row
 * range at its next check.
 */
#include "engines/common/Rescale.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Pelqa::DataStorage {

namespace {

template <typename T>
inline T limit01(T v, bool clamp)
{
    return clamp ? std::clamp(v, T(0), T(1)) : v;
}

// The unsigned comparison rejects every negative m as well as m >= channels: -1 becomes the
// largest unsigned value, so it selects plain averaging.
inline bool isWeightChannel(int m, int channels)
{
    return static_cast<unsigned>(m) < static_cast<unsigned>(channels);
}

// Same-buffer calls are allowed for the reductions: their rows then run in order on the
// calling thread, where a destination row never overtakes the source rows it still reads.
template <typename T>
bool overlaps(T const* a, std::size_t na, T const* b, std::size_t nb)
{
    auto const pa = reinterpret_cast<std::uintptr_t>(a);
    auto const pb = reinterpret_cast<std::uintptr_t>(b);
    return pa < pb + nb * sizeof(T) && pb < pa + na * sizeof(T);
}

template <typename Fn>
void forRows(int rows, bool sequential, Fn&& fn)
{
    // With sequential set, the whole range goes to fn in one call on this thread; otherwise
    // forEachRowRange calls fn with [from, to) row ranges.
    if (rows <= 0)
        return;
    if (sequential) {
        fn(0u, static_cast<uint32_t>(rows));
        return;
    }
    forEachRowRange(rows, fn);
}

// Enters a progress range for one call and leaves it on every path, exceptions included.
class ProgressRange {
public:
    explicit ProgressRange(ProgressData* progress) : progress_(progress)
    {
        if (progress_)
            progress_->pushRange();
    }
    ~ProgressRange()
    {
        if (progress_)
            progress_->popRange();
    }
    ProgressRange(ProgressRange const&) = delete;
    ProgressRange& operator=(ProgressRange const&) = delete;

private:
    ProgressData* progress_;
};

inline float keys(float s)
{
    // Piecewise cubic in the distance s >= 0: keys(0) = 1, keys(1) = keys(2) = 0, and the 1..2
    // lobe is negative.
    if (s < 1.0f)
        return 1.25f * s * s * s - 2.25f * s * s + 1.0f;
    if (s < 2.0f)
        return -0.75f * s * s * s + 3.75f * s * s - 6.0f * s + 3.0f;
    return 0.0f;
}

template <typename T, int C>
void bicubicPass(T* dst, int dw, int dh, T const* src, int sw, int sh, ProgressData* progress,
                 bool clamp, int m, double stepWeight)
{
    // nextStep sizes this pass within the caller's range; setSteps then counts one unit per
    // destination row.
    if (progress && !progress->disabled)
        progress->nextStep(stepWeight);
    if (progress)
        progress->setSteps(dh);
    std::vector<BicubicTap> colTaps, rowTaps;
    bicubicTaps(colTaps, sw, dw);
    bicubicTaps(rowTaps, sh, dh);
    bool const weighted = isWeightChannel(m, C);

    forRows(dh, false, [&](uint32_t from, uint32_t to) {
        for (int i = int(from); i < int(to); ++i) {
            BicubicTap const& ty = rowTaps[i];
            T const* rows[4];
            int cols[4];
            // The four source rows are fetched once per destination row; only the rows of an edge
            // tap need clamping into 0..sh-1.
            for (int r = 0; r < 4; ++r)
                rows[r] = src + static_cast<std::size_t>(
                                    ty.edge ? std::clamp(ty.base - 1 + r, 0, sh - 1)
                                            : ty.base - 1 + r) *
                                    sw * C;
            T* out = dst + static_cast<std::size_t>(i) * dw * C;
            for (int j = 0; j < dw; ++j, out += C) {
                BicubicTap const& tx = colTaps[j];
                // Rows were clamped above when the row tap needs it; columns are clamped here
                // whenever either tap touches a border.
                bool const edge = tx.edge || ty.edge;
                for (int k = 0; k < 4; ++k)
                    cols[k] = (edge ? std::clamp(tx.base - 1 + k, 0, sw - 1) : tx.base - 1 + k) * C;
                T sum[C] = {};
                for (int r = 0; r < 4; ++r) {
                    for (int k = 0; k < 4; ++k) {
                        T const wgt = T(ty.w[r] * tx.w[k]);
                        T const* s = rows[r] + cols[k];
                        if (!weighted) {
                            for (int c = 0; c < C; ++c)
                                sum[c] += wgt * s[c];
                        } else {
                            // Channels other than m are premultiplied by the weight channel before
                            // filtering, and the weight itself is filtered plainly.
                            for (int c = 0; c < C; ++c)
                                sum[c] += c == m ? wgt * s[c] : wgt * (s[c] * s[m]);
                        }
                    }
                }
                if (!weighted) {
                    for (int c = 0; c < C; ++c)
                        out[c] = limit01(sum[c], clamp);
                } else {
                    // The negative lobes can pull the filtered weight below 0, so it is floored
                    // there. At 1e-5 or less, only channel m is written and the other channels
                    // keep what out held.
                    T const a = std::max(T(0), sum[m]);
                    out[m] = clamp ? std::min(a, T(1)) : a;
                    if (a > T(1e-5)) {
                        for (int c = 0; c < C; ++c)
                            if (c != m)
                                out[c] = limit01(sum[c] / a, clamp);
                    }
                }
            }
            if (progress) {
                // Cancel returns from this row range only; ranges on other workers stop at their
                // own next check.
                if (progress->cancel)
                    return;
                progress->notify();
            }
        }
    });
}

// One destination index of an area reduction: an optional source index spilling over from
// the previous destination index, then the source indices [begin, end) that start in it.
struct Span {
    int spill;
    double spillWeight;
    int begin;
    int end;
};

// Start positions, shares and spans along one axis of an area reduction (dstLen <= srcLen).
void areaSpans(int srcLen, int dstLen, std::vector<Span>& spans, std::vector<double>& share)
{
    // Here ratio <= 1, so each source pixel spans at most ratio of a destination pixel and crosses
    // at most one destination boundary; that is why a span needs at most one spill.
    double const ratio = double(dstLen) / double(srcLen);
    std::vector<int> start(static_cast<std::size_t>(srcLen));
    share.assign(static_cast<std::size_t>(srcLen) + 1, 0.0);
    for (int x = 0; x < srcLen; ++x) {
        float const q = static_cast<float>(x * ratio);
        start[x] = std::min(static_cast<int>(q), dstLen - 1);
        // share[x] is the part of source pixel x that lies in its start destination pixel. For
        // srcLen 3 and dstLen 2 (ratio 2/3): x = 0 gives start 0, share 1; x = 1 gives q 0.667,
        // start 0, share 0.5; x = 2 gives start 1, share 1.
        share[x] = std::min(1.0, double(float(start[x] + 1) - q) / ratio);
    }
    // end[i]: the first source index that starts in a later destination index than i. Every
    // destination index gets an entry, even one that no source index starts in.
    std::vector<int> end(static_cast<std::size_t>(dstLen) + 1, srcLen);
    int i = 0;
    for (int k = 0; k < srcLen; ++k) {
        while (i < start[k] && i <= dstLen)
            end[i++] = k;
    }
    spans.resize(static_cast<std::size_t>(dstLen));
    for (int d = 0; d < dstLen; ++d) {
        Span s{-1, 0.0, 0, end[d]};
        if (d > 0) {
            int const k0 = end[d - 1];
            s.begin = k0;
            // The source index just before k0 started in destination d-1; whatever of it did not
            // fall there spills into d. In the example, d = 1 gets spill 1 with weight 1 - 0.5 =
            // 0.5, then source 2.
            double const rest = k0 > 0 ? 1.0 - share[k0 - 1] : 0.0;
            if (rest > 0.0) {
                s.spill = k0 - 1;
                s.spillWeight = rest;
            }
        }
        // The max keeps the span empty rather than reversed.
        s.end = std::max(s.begin, end[d]);
        spans[d] = s;
    }
}

} // namespace

void bicubicTaps(std::vector<BicubicTap>& taps, int srcLen, int dstLen)
{
    taps.resize(static_cast<std::size_t>(std::max(0, dstLen)));
    for (int i = 0; i < dstLen; ++i) {
        // Pixel centres are aligned, and positions left of the first source centre are pinned to
        // 0. For srcLen 4 and dstLen 8: i = 0 gives x = -0.25, so base 0 with edge set; i = 3
        // gives x = 1.25, base 1, t 0.25, no edge.
        float const x =
            std::max(0.0f, (float(i) + 0.5f) * float(srcLen) / float(dstLen) - 0.5f);
        int const base = static_cast<int>(x);
        float const t = x - float(base);
        BicubicTap& tap = taps[i];
        // The distances to base-1 .. base+2 are t+1, t, 1-t and 2-t. At t = 0.5 the weights are
        // -0.09375, 0.59375, 0.59375 and -0.09375, summing to 1.
        tap.w[0] = keys(t + 1.0f);
        tap.w[1] = keys(t);
        tap.w[2] = keys(1.0f - t);
        tap.w[3] = keys(2.0f - t);
        tap.base = base;
        tap.edge = base < 1 || base >= srcLen - 2;
    }
}

template <typename T, int C>
void reduceBoxed(T* dst, int dw, int dh, T const* src, int sw, int sh, int fx, int fy,
                 ProgressData* progress)
{
    if (dw <= 0 || dh <= 0)
        return;
    // Blocks of fx x fy must reach every destination pixel, so ceil(sw / fx) >= dw; for example,
    // sw 10 with fx 3 allows dw up to 4.
    if (sw <= 0 || sh <= 0 || fx <= 0 || fy <= 0 ||
        dw > (sw + fx - 1) / fx || dh > (sh + fy - 1) / fy)
        throw std::invalid_argument("reduceBoxed: blocks do not cover the destination");
    // Called from rescaleBicubic, this range nests inside the caller's, with a single step of
    // weight 1.
    ProgressRange const range(progress);
    if (progress)
        progress->setSteps(dh);
    bool const sameBuffer = overlaps(dst, std::size_t(dw) * dh * C, src, std::size_t(sw) * sh * C);
    forRows(dh, sameBuffer, [&](uint32_t from, uint32_t to) {
        for (int i = int(from); i < int(to); ++i) {
            int const y0 = fy * i, y1 = std::min(y0 + fy, sh);
            T* out = dst + static_cast<std::size_t>(i) * dw * C;
            for (int j = 0; j < dw; ++j) {
                int const x0 = fx * j, x1 = std::min(x0 + fx, sw);
                T sum[C] = {};
                for (int y = y0; y < y1; ++y) {
                    T const* s = src + (static_cast<std::size_t>(y) * sw + x0) * C;
                    for (int x = x0; x < x1; ++x, s += C)
                        for (int c = 0; c < C; ++c)
                            sum[c] += s[c];
                }
                // Clipped edge blocks divide by their own pixel count, so they average rather than
                // darken.
                T const n = T((y1 - y0) * (x1 - x0));
                for (int c = 0; c < C; ++c)
                    out[j * C + c] = sum[c] / n;
            }
            if (progress) {
                if (progress->cancel)
                    return;
                progress->notify();
            }
        }
    });
}

template <typename T, int C>
void rescaleSumming(T* dst, int dw, int dh, T const* src, int sw, int sh, ProgressData* progress,
                    bool clamp, int m)
{
    if (dw <= 0 || dh <= 0)
        return;
    if (sw <= 0 || sh <= 0 || dw > sw || dh > sh)
        throw std::invalid_argument("rescaleSumming: the destination must not be larger");
    ProgressRange const range(progress);
    std::vector<Span> colSpans, rowSpans;
    std::vector<double> colShare, rowShare;
    areaSpans(sw, dw, colSpans, colShare);
    areaSpans(sh, dh, rowSpans, rowShare);
    if (progress)
        progress->setSteps(sh * C);
    // Each source pixel's weight is its row share times its column share. Scaling by area makes a
    // destination pixel's weights sum to 1: in the example, (1 + 0.5) * 2/3 = 1 per axis.
    double const area = (double(dw) / sw) * (double(dh) / sh);
    // The weight-channel sum is kept unscaled, so testing it against 1e-6 / area is the same as
    // testing the scaled weight against 1e-6.
    double const eps = 1e-6 / area;
    bool const weighted = isWeightChannel(m, C);
    bool const sameBuffer = overlaps(dst, std::size_t(dw) * dh * C, src, std::size_t(sw) * sh * C);

    forRows(dh, sameBuffer, [&](uint32_t from, uint32_t to) {
        int const rows = int(to - from);
        // Double accumulators for all rows of this range are filled before any destination row is
        // written. With sameBuffer the single range covers every row, so every source read ends
        // before dst changes.
        std::vector<double> acc(static_cast<std::size_t>(rows) * dw * C, 0.0);
        auto addSourceRow = [&](double* accRow, int k, double rowWeight) {
            T const* srcRow = src + static_cast<std::size_t>(k) * sw * C;
            auto sample = [&](double* sum, int x, double wgt) {
                T const* s = srcRow + static_cast<std::size_t>(x) * C;
                for (int c = 0; c < C; ++c)
                    sum[c] += wgt * (weighted && c != m ? double(s[c]) * s[m] : double(s[c]));
            };
            for (int j = 0; j < dw; ++j) {
                Span const& cs = colSpans[j];
                double sum[C] = {};
                if (cs.spill >= 0)
                    sample(sum, cs.spill, cs.spillWeight);
                for (int x = cs.begin; x < cs.end; ++x)
                    sample(sum, x, colShare[x]);
                for (int c = 0; c < C; ++c)
                    accRow[j * C + c] += sum[c] * rowWeight;
            }
        };
        for (int i = int(from); i < int(to); ++i) {
            double* accRow = acc.data() + static_cast<std::size_t>(i - int(from)) * dw * C;
            Span const& rs = rowSpans[i];
            if (rs.spill >= 0)
                addSourceRow(accRow, rs.spill, rs.spillWeight);
            for (int k = rs.begin; k < rs.end; ++k)
                addSourceRow(accRow, k, rowShare[k]);
            if (progress) {
                progress->notify();
                // A cancel here returns before the write loop, so the rows of this range keep what
                // dst held.
                if (progress->cancel)
                    return;
            }
        }
        for (int i = int(from); i < int(to); ++i) {
            double const* a = acc.data() + static_cast<std::size_t>(i - int(from)) * dw * C;
            T* out = dst + static_cast<std::size_t>(i) * dw * C;
            for (int j = 0; j < dw * C; j += C) {
                if (!weighted) {
                    for (int c = 0; c < C; ++c)
                        out[j + c] = limit01(T(a[j + c] * area), clamp);
                } else {
                    T const am = T(a[j + m]);
                    for (int c = 0; c < C; ++c) {
                        // Both the premultiplied sums and am are unscaled, so area cancels in the
                        // division.
                        T v = c == m ? T(a[j + c] * area) : (am >= eps ? T(a[j + c] / am) : T(0));
                        out[j + c] = limit01(v, clamp);
                    }
                }
            }
        }
    });
}

template <typename T, int C>
void rescaleBicubic(T* dst, int dw, int dh, T const* src, int sw, int sh, ProgressData* progress,
                    bool clamp, int weightChannel)
{
    if (dw <= 0 || dh <= 0)
        return;
    if (sw <= 0 || sh <= 0) {
        // Nothing to sample from: a defined (black, transparent) result beats stale memory.
        std::fill_n(dst, static_cast<std::size_t>(dw) * dh * C, T(0));
        return;
    }
    ProgressRange const range(progress);
    // In the bicubic-only branch both sides exceed half the source, so stepWeight is 0 and the
    // pass takes the whole range. A summing step gets 0.25 only when a side shrinks below half.
    double const stepWeight = (sw / 2 <= dw && sh / 2 <= dh) ? 0.0 : 0.25;
    if (dw > sw / 2 && dh > sh / 2) {
        bicubicPass<T, C>(dst, dw, dh, src, sw, sh, progress, clamp, weightChannel,
                          1.0 - stepWeight);
    } else {
        // fx and fy are the integer reduction factors, and hx x hy is what blocks of that size
        // give. sw 9 to dw 3 gives fx 3, hx 3 and block averaging; sw 11 to dw 5 gives fx 2, hx 6
        // and area summing.
        int const fx = std::max(1, sw / dw), fy = std::max(1, sh / dh);
        int const hx = (sw + fx - 1) / fx, hy = (sh + fy - 1) / fy;
        if (hx == dw && hy == dh) {
            reduceBoxed<T, C>(dst, dw, dh, src, sw, sh, fx, fy, progress);
        } else if (dw <= sw && dh <= sh) {
            rescaleSumming<T, C>(dst, dw, dh, src, sw, sh, progress, clamp, weightChannel);
        } else {
            // This branch is reached only when one side grows. For example, 100 x 100 to 300 x 20
            // sums to 100 x 20 (fx 1, fy 5), then bicubic widens that to 300 x 20.
            std::vector<T> temp(static_cast<std::size_t>(hx) * hy * C, T(0));
            if (progress && !progress->disabled)
                progress->nextStep(stepWeight);
            rescaleSumming<T, C>(temp.data(), hx, hy, src, sw, sh, progress, clamp,
                                 weightChannel);
            // A cancelled summing leaves temp partly filled, so the bicubic pass is skipped and
            // dst keeps what it held.
            if (!(progress && progress->cancel))
                bicubicPass<T, C>(dst, dw, dh, temp.data(), hx, hy, progress, clamp,
                                  weightChannel, 1.0 - stepWeight);
        }
    }
}

template void rescaleBicubic<float, 3>(float*, int, int, float const*, int, int, ProgressData*,
                                       bool, int);
template void rescaleBicubic<float, 1>(float*, int, int, float const*, int, int, ProgressData*,
                                       bool, int);
template void reduceBoxed<float, 3>(float*, int, int, float const*, int, int, int, int,
                                    ProgressData*);
template void reduceBoxed<float, 1>(float*, int, int, float const*, int, int, int, int,
                                    ProgressData*);
template void rescaleSumming<float, 3>(float*, int, int, float const*, int, int, ProgressData*,
                                       bool, int);
template void rescaleSumming<float, 1>(float*, int, int, float const*, int, int, ProgressData*,
                                       bool, int);

} // namespace Pelqa::DataStorage
