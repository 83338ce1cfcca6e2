#include "engines/common/BoxMean.h"

#include "appkit/JobsPool.h"
#include "engines/common/WorkerCount.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Pelqa {

namespace {

// Rows [y0, y1) of the box mean, with running column sums over the window rows and, along
// each row, a prefix sum of those column sums, so the cost per pixel does not depend on the
// radius. Sums are kept in double: long running add/subtract chains in float drift visibly on
// large planes, and in double a constant plane comes out exactly constant.
void boxMeanRows(int r, int w, int h, float const* src, float* dst, int y0, int y1)
{
    // The prefix sum along a row is one long chain of dependent additions; running it as
    // kChains interleaved chains over equal segments (the tail padded with zeros) lets the
    // processor overlap them, and the segment offsets are added afterwards.
    constexpr int kChains = 4;
    int const seg = (w + kChains - 1) / kChains;
    std::vector<double> colSum(static_cast<size_t>(seg) * kChains, 0.0);
    std::vector<double> prefix(static_cast<size_t>(seg) * kChains + 1, 0.0);
    std::vector<double> invCols(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        invCols[x] = 1.0 / (std::min(w - 1, x + r) - std::max(0, x - r) + 1);

    int const top = std::max(0, y0 - r);
    int const bottom = std::min(h - 1, y0 + r);
    for (int yy = top; yy <= bottom; ++yy) {
        float const* row = src + static_cast<size_t>(yy) * w;
        for (int x = 0; x < w; ++x)
            colSum[x] += row[x];
    }

    for (int y = y0; y < y1; ++y) {
        if (y > y0) {
            int const add = y + r;
            int const sub = y - r - 1;
            if (add < h) {
                float const* row = src + static_cast<size_t>(add) * w;
                for (int x = 0; x < w; ++x)
                    colSum[x] += row[x];
            }
            if (sub >= 0) {
                float const* row = src + static_cast<size_t>(sub) * w;
                for (int x = 0; x < w; ++x)
                    colSum[x] -= row[x];
            }
        }
        double const invRows = 1.0 / (std::min(h - 1, y + r) - std::max(0, y - r) + 1);

        double acc[kChains] = {};
        for (int i = 0; i < seg; ++i) {
            for (int k = 0; k < kChains; ++k) {
                acc[k] += colSum[k * seg + i];
                prefix[k * seg + i + 1] = acc[k];
            }
        }
        double offset = 0.0;
        for (int k = 1; k < kChains; ++k) {
            offset += acc[k - 1];
            double* part = prefix.data() + k * seg + 1;
            for (int i = 0; i < seg; ++i)
                part[i] += offset;
        }
        float* out = dst + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            int const lo = std::max(0, x - r);
            int const hi = std::min(w, x + r + 1);
            out[x] = static_cast<float>((prefix[hi] - prefix[lo]) * invRows * invCols[x]);
        }
    }
}

} // namespace

void BoxMean(int radius, int w, int h, float const* src, float* dst)
{
    if (w <= 0 || h <= 0)
        return;
    int const r = std::max(0, std::min({radius, (w - 1) / 2, (h - 1) / 2}));
    if (r == 0) {
        std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(w) * h);
        return;
    }
    // Each band pays for filling its column sums over 2r+1 rows, so bands are kept tall
    // compared with the window.
    uint32_t const minRows = static_cast<uint32_t>(std::max(32, 4 * r));
    JobsPool::parallelFor(
        0, static_cast<uint32_t>(h),
        [&](uint32_t from, uint32_t to) {
            boxMeanRows(r, w, h, src, dst, static_cast<int>(from), static_cast<int>(to));
        },
        minRows, workerCount());
}

} // namespace Pelqa
