#include "engines/common/GuidedFilters.h"

#include "engines/common/BoxMeanRows.h"
#include "engines/common/Parallel.h"

#include <algorithm>
#include <cstddef>

namespace Pelqa {

void FastSmartBluring(int w, int h, int radius, float epsRoot, float* src, float* dst,
                      float* scratch1, float* scratch2, float* scratch3, float* /*scratch4*/,
                      float* /*scratch5*/)
{
    if (w <= 0 || h <= 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    float const eps = epsRoot * epsRoot;
    auto const at = [w](int y, int x) { return static_cast<std::size_t>(y) * w + x; };

    // Products and squares are formed as the box means load them, so they need no plane;
    // scratch4 and scratch5 are not needed.
    float* const guide = scratch1;
    float* const meanI = scratch1 + n;
    float* const var = scratch1 + 2 * n;
    float* const planeA = scratch2; // mean p, then a
    float* const planeB = scratch3; // mean I p, then b

    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const* p = src + 3 * std::size_t(i);
            guide[i] = 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
        }
    });
    Detail::boxMeans<2>(
        radius, w, h,
        [&](int k, int y, int x) {
            float const g = guide[at(y, x)];
            return k == 0 ? g : g * g;
        },
        [&](int y, float const* const* means) {
            float* mi = meanI + at(y, 0);
            float* v = var + at(y, 0);
            for (int x = 0; x < w; ++x) {
                mi[x] = means[0][x];
                v[x] = std::max(means[1][x] - means[0][x] * means[0][x], 0.0f) + eps;
            }
        });

    for (int c = 0; c < 3; ++c) {
        // Channel c of src is read here, before channel c of dst is written, so dst may be src.
        Detail::boxMeans<2>(
            radius, w, h,
            [&](int k, int y, int x) {
                std::size_t const i = at(y, x);
                float const p = src[3 * i + c];
                return k == 0 ? p : guide[i] * p;
            },
            [&](int y, float const* const* means) {
                std::copy_n(means[0], w, planeA + at(y, 0));
                std::copy_n(means[1], w, planeB + at(y, 0));
            });
        forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i) {
                float const m = meanI[i];
                float const meanP = planeA[i];
                // A flat window with no regularisation has no variance: keep its mean rather
                // than dividing 0 by 0.
                float const a = var[i] > 0.0f ? (planeB[i] - m * meanP) / var[i] : 0.0f;
                planeA[i] = a;
                planeB[i] = meanP - a * m;
            }
        });
        Detail::boxMeans<2>(
            radius, w, h,
            [&](int k, int y, int x) { return (k == 0 ? planeA : planeB)[at(y, x)]; },
            [&](int y, float const* const* means) {
                float const* g = guide + at(y, 0);
                float* out = dst + 3 * at(y, 0) + c;
                for (int x = 0; x < w; ++x)
                    out[3 * x] = std::clamp(means[0][x] * g[x] + means[1][x], 0.0f, 1.0f);
            });
    }
}

void FastSmartBluringMono(int w, int h, int radius, float epsRoot, float* src, float* dst,
                          float* t1, float* t2, float* /*t3*/)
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

    // Squares are formed as the box means load them; t3 is not needed.
    float* const I = src;
    auto const at = [w](int y, int x) { return static_cast<std::size_t>(y) * w + x; };
    forEachPixelRange(n, [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i)
            src[i] /= 255.0f;
    });
    Detail::boxMeans<2>(
        r, w, h,
        [&](int k, int y, int x) {
            float const v = I[at(y, x)];
            return k == 0 ? v : v * v;
        },
        [&](int y, float const* const* means) {
            float* a = t1 + at(y, 0);
            float* b = t2 + at(y, 0);
            for (int x = 0; x < w; ++x) {
                float const m = means[0][x];
                // The variance is clamped in the numerator too: rounding can make it slightly
                // negative, and divided by a tiny regularisation that would blow a up.
                float const v = std::max(means[1][x] - m * m, 0.0f);
                a[x] = v / (v + eps);
                b[x] = m - a[x] * m;
            }
        });
    // dst may be I: row y of I is read just before row y of dst is written, and the loader
    // reads only a and b.
    Detail::boxMeans<2>(
        r, w, h, [&](int k, int y, int x) { return (k == 0 ? t1 : t2)[at(y, x)]; },
        [&](int y, float const* const* means) {
            float const* in = I + at(y, 0);
            float* out = dst + at(y, 0);
            for (int x = 0; x < w; ++x)
                out[x] = std::clamp(255.0f * (means[0][x] * in[x] + means[1][x]), 0.0f, 255.0f);
        });
}

} // namespace Pelqa
