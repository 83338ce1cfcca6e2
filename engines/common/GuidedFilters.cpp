#include "engines/common/GuidedFilters.h"

#include "appkit/JobsPool.h"
#include "engines/common/BoxMean.h"
#include "engines/common/Parallel.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace Pelqa {

namespace {

// Two independent box means side by side.
void boxMeanPair(int r, int w, int h, float const* srcA, float* dstA, float const* srcB,
                 float* dstB)
{
    JobsPool::Task const tasks[2] = {
        [&] { BoxMean(r, w, h, srcA, dstA); },
        [&] { BoxMean(r, w, h, srcB, dstB); },
    };
    JobsPool::runTasks(tasks, 2);
}

} // namespace

void FastSmartBluring(int w, int h, int radius, float epsRoot, float* src, float* dst,
                      float* scratch1, float* scratch2, float* scratch3, float* scratch4,
                      float* scratch5)
{
    if (w <= 0 || h <= 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    int const r = std::max(0, radius);
    float const eps = epsRoot * epsRoot;

    float* const guide = scratch1;
    float* const meanI = scratch1 + n;
    float* const var = scratch1 + 2 * n;

    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const* p = src + 3 * std::size_t(i);
            float const g = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
            guide[i] = g;
            scratch2[i] = g * g;
        }
    });
    boxMeanPair(r, w, h, guide, meanI, scratch2, scratch3);
    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i)
            var[i] = std::max(scratch3[i] - meanI[i] * meanI[i], 0.0f) + eps;
    });

    for (int c = 0; c < 3; ++c) {
        // Channel c of src is read here, before channel c of dst is written, so dst may be src.
        forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i) {
                float const p = src[3 * std::size_t(i) + c];
                scratch2[i] = p;
                scratch3[i] = guide[i] * p;
            }
        });
        boxMeanPair(r, w, h, scratch2, scratch4, scratch3, scratch5);
        forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i) {
                float const m = meanI[i];
                float const meanP = scratch4[i];
                // A flat window with no regularisation has no variance: keep its mean rather
                // than dividing 0 by 0.
                float const a = var[i] > 0.0f ? (scratch5[i] - m * meanP) / var[i] : 0.0f;
                scratch2[i] = a;
                scratch3[i] = meanP - a * m;
            }
        });
        boxMeanPair(r, w, h, scratch2, scratch4, scratch3, scratch5);
        forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i)
                dst[3 * std::size_t(i) + c] =
                    std::clamp(scratch4[i] * guide[i] + scratch5[i], 0.0f, 1.0f);
        });
    }
}

void FastSmartBluringMono(int w, int h, int radius, float epsRoot, float* src, float* dst,
                          float* t1, float* t2, float* t3)
{
    if (w <= 0 || h <= 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    int const r = std::max(0, radius);
    float const eps = epsRoot * epsRoot;

    if (!(r < w && r < h && eps > 0.0f)) {
        forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i) {
                float const v = src[i];
                src[i] = v / 255.0f;
                dst[i] = v;
            }
        });
        return;
    }

    float* const I = src;
    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const v = src[i] / 255.0f;
            src[i] = v;
            t2[i] = v * v;
        }
    });
    boxMeanPair(r, w, h, I, t1, t2, t3); // t1 = mean I, t3 = mean I^2
    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const m = t1[i];
            // The variance is clamped in the numerator too: rounding can make it slightly
            // negative, and divided by a tiny regularisation that would blow a up.
            float const v = std::max(t3[i] - m * m, 0.0f);
            float const a = v / (v + eps);
            t2[i] = a;
            t3[i] = m - a * m;
        }
    });
    // meanA into t1; meanB into dst when that is a plane of its own, else after meanA.
    float* meanB = t2;
    if (dst != src) {
        boxMeanPair(r, w, h, t2, t1, t3, dst);
        meanB = dst;
    } else {
        BoxMean(r, w, h, t2, t1);
        BoxMean(r, w, h, t3, t2);
    }
    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i)
            dst[i] = std::clamp(255.0f * (t1[i] * I[i] + meanB[i]), 0.0f, 255.0f);
    });
}

} // namespace Pelqa
