#include "engines/common/FilterTranscate.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pelqa {

namespace {

struct Rgb {
    int r, g, b;
};

inline Rgb pixelAt(unsigned char const* frame, int stride, int x, int y)
{
    unsigned char const* p = frame + static_cast<std::ptrdiff_t>(y) * stride + 4 * x;
    return {p[1], p[2], p[3]};
}

inline int64_t colourDistance2(Rgb a, Rgb b)
{
    int const dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
}

} // namespace

void FilterTranscate(int radius, int threshold, int w, int h, float scale,
                     unsigned char const* frame, int stride, float* dst, int* scratch)
{
    if (w <= 0 || h <= 0)
        return;
    int64_t const limit = int64_t(threshold) * threshold;
    // Neighbours with 3 d^2 >= threshold^2 can never pass the gate, so the window stops there.
    int reach = std::max(0, radius);
    while (reach > 0 && 3 * int64_t(reach) * reach >= limit)
        --reach;

    // Row pass: rounded integer means of the gated neighbours along the row, R, G, B.
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        for (int y = int(from); y < int(to); ++y) {
            int* out = scratch + 3 * static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                Rgb const c0 = pixelAt(frame, stride, x, y);
                // The centre always counts, so a threshold of 0 cannot leave n at 0.
                int n = 1, sr = c0.r, sg = c0.g, sb = c0.b;
                int const lo = std::max(0, x - reach), hi = std::min(w - 1, x + reach);
                for (int xx = lo; xx <= hi; ++xx) {
                    if (xx == x)
                        continue;
                    Rgb const c = pixelAt(frame, stride, xx, y);
                    int64_t const d = xx - x;
                    if (colourDistance2(c, c0) + 3 * d * d < limit) {
                        ++n;
                        sr += c.r;
                        sg += c.g;
                        sb += c.b;
                    }
                }
                out[3 * x + 0] = (2 * sr + n) / (2 * n);
                out[3 * x + 1] = (2 * sg + n) / (2 * n);
                out[3 * x + 2] = (2 * sb + n) / (2 * n);
            }
        }
    });

    // Column pass: the gate again on the frame's own bytes, summing the row-pass means. It
    // walks the neighbour rows one whole row at a time so that memory is read in order.
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        std::vector<int> sums(3 * static_cast<std::size_t>(w));
        std::vector<int> counts(static_cast<std::size_t>(w));
        for (int y = int(from); y < int(to); ++y) {
            int const* own = scratch + 3 * static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                sums[3 * x + 0] = own[3 * x + 0];
                sums[3 * x + 1] = own[3 * x + 1];
                sums[3 * x + 2] = own[3 * x + 2];
                counts[x] = 1;
            }
            int const lo = std::max(0, y - reach), hi = std::min(h - 1, y + reach);
            for (int yy = lo; yy <= hi; ++yy) {
                if (yy == y)
                    continue;
                int64_t const d = yy - y;
                int64_t const spatial = 3 * d * d;
                int const* means = scratch + 3 * static_cast<std::size_t>(yy) * w;
                for (int x = 0; x < w; ++x) {
                    if (colourDistance2(pixelAt(frame, stride, x, yy),
                                        pixelAt(frame, stride, x, y)) + spatial < limit) {
                        ++counts[x];
                        sums[3 * x + 0] += means[3 * x + 0];
                        sums[3 * x + 1] += means[3 * x + 1];
                        sums[3 * x + 2] += means[3 * x + 2];
                    }
                }
            }
            float* out = dst + 3 * static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                float const div = scale * float(counts[x]);
                out[3 * x + 0] = float(sums[3 * x + 2]) / div; // B
                out[3 * x + 1] = float(sums[3 * x + 1]) / div; // G
                out[3 * x + 2] = float(sums[3 * x + 0]) / div; // R
            }
        }
    });
}

} // namespace Pelqa
