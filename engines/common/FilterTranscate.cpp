#include "engines/common/FilterTranscate.h"

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pelqa {

namespace {

// Beyond this reach 3 d^2 plus a colour distance would no longer fit the 32-bit arithmetic
// that lets the gate loops vectorise; no useful radius comes near it.
constexpr int kMaxReach = 16384;
constexpr int32_t kMaxLimit = int32_t(1) << 30;

inline int32_t sq(int32_t v) { return v * v; }

// Per-row work arrays of one chunk.
struct RowSums {
    explicit RowSums(int w)
        : n(std::size_t(w)), r(std::size_t(w)), g(std::size_t(w)), b(std::size_t(w)),
          pass(std::size_t(w))
    {
    }
    std::vector<int32_t> n, r, g, b, pass;
};

// The inner loops take restrict pointers: without them the compiler cannot prove that the
// sums and the colours are different arrays, and leaves the loops scalar.

// pass[x] = 1 when pixel x of (r, g, b) and pixel x of (r2, g2, b2) are within `room`.
void gateRow(int len, int32_t room, uint8_t const* __restrict r, uint8_t const* __restrict g,
             uint8_t const* __restrict b, uint8_t const* __restrict r2,
             uint8_t const* __restrict g2, uint8_t const* __restrict b2,
             int32_t* __restrict pass)
{
    for (int x = 0; x < len; ++x)
        pass[x] = sq(r[x] - r2[x]) + sq(g[x] - g2[x]) + sq(b[x] - b2[x]) < room;
}

// Adds the passing colours (vr, vg, vb) to the sums.
template <typename V>
void addPassing(int len, int32_t const* __restrict pass, V const* __restrict vr,
                V const* __restrict vg, V const* __restrict vb, int32_t* __restrict n,
                int32_t* __restrict sr, int32_t* __restrict sg, int32_t* __restrict sb)
{
    for (int x = 0; x < len; ++x) {
        int32_t const m = pass[x];
        n[x] += m;
        sr[x] += m * vr[x];
        sg[x] += m * vg[x];
        sb[x] += m * vb[x];
    }
}

} // namespace

void FilterTranscate(int radius, int threshold, int w, int h, float scale,
                     unsigned char const* frame, int stride, float* dst, int* scratch)
{
    if (w <= 0 || h <= 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    int32_t const limit = static_cast<int32_t>(
        std::min<int64_t>(int64_t(threshold) * threshold, kMaxLimit));
    // Neighbours with 3 d^2 >= threshold^2 can never pass the gate, so the window stops there.
    int reach = std::clamp(radius, 0, kMaxReach);
    while (reach > 0 && 3 * sq(reach) >= limit)
        --reach;

    // The frame's colours as three contiguous byte planes, so that the gate loops below read
    // memory in order and vectorise.
    PlaneBuffer<uint8_t> colours(3 * n, PlaneBuffer<uint8_t>::Fill::Uninitialised);
    uint8_t* const R = colours.data();
    uint8_t* const G = R + n;
    uint8_t* const B = G + n;
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        for (int y = int(from); y < int(to); ++y) {
            unsigned char const* p = frame + static_cast<std::ptrdiff_t>(y) * stride;
            std::size_t const off = static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x, p += 4) {
                R[off + x] = p[1];
                G[off + x] = p[2];
                B[off + x] = p[3];
            }
        }
    });

    // Row pass into scratch, as three planes of rounded integer means: R, G, B.
    int32_t* const meanR = scratch;
    int32_t* const meanG = scratch + n;
    int32_t* const meanB = scratch + 2 * n;
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        RowSums s(w);
        for (int y = int(from); y < int(to); ++y) {
            std::size_t const off = static_cast<std::size_t>(y) * w;
            uint8_t const* r = R + off;
            uint8_t const* g = G + off;
            uint8_t const* b = B + off;
            // The centre always counts, so a threshold of 0 cannot leave a pixel with no
            // neighbour at all.
            for (int x = 0; x < w; ++x) {
                s.n[x] = 1;
                s.r[x] = r[x];
                s.g[x] = g[x];
                s.b[x] = b[x];
            }
            // The gate is symmetric: pixel x passes for x + d exactly when x + d passes for x.
            for (int d = 1; d <= reach && d < w; ++d) {
                int32_t const room = limit - 3 * sq(d);
                int const len = w - d;
                gateRow(len, room, r, g, b, r + d, g + d, b + d, s.pass.data());
                addPassing(len, s.pass.data(), r + d, g + d, b + d, s.n.data(), s.r.data(),
                           s.g.data(), s.b.data());
                addPassing(len, s.pass.data(), r, g, b, s.n.data() + d, s.r.data() + d,
                           s.g.data() + d, s.b.data() + d);
            }
            // (2 s + n) / (2 n): the mean rounded half up. The operands stay far below 2^53,
            // so the floor of the double quotient is the exact integer quotient.
            for (int x = 0; x < w; ++x) {
                double const twoN = 2.0 * s.n[x];
                meanR[off + x] = int32_t((2.0 * s.r[x] + s.n[x]) / twoN);
                meanG[off + x] = int32_t((2.0 * s.g[x] + s.n[x]) / twoN);
                meanB[off + x] = int32_t((2.0 * s.b[x] + s.n[x]) / twoN);
            }
        }
    });

    // Column pass: the gate again on the frame's own colours, summing the row-pass means.
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        RowSums s(w);
        for (int y = int(from); y < int(to); ++y) {
            std::size_t const off = static_cast<std::size_t>(y) * w;
            uint8_t const* r = R + off;
            uint8_t const* g = G + off;
            uint8_t const* b = B + off;
            for (int x = 0; x < w; ++x) {
                s.n[x] = 1;
                s.r[x] = meanR[off + x];
                s.g[x] = meanG[off + x];
                s.b[x] = meanB[off + x];
            }
            int const lo = std::max(0, y - reach), hi = std::min(h - 1, y + reach);
            for (int yy = lo; yy <= hi; ++yy) {
                if (yy == y)
                    continue;
                int32_t const room = limit - 3 * sq(yy - y);
                std::size_t const o = static_cast<std::size_t>(yy) * w;
                gateRow(w, room, r, g, b, R + o, G + o, B + o, s.pass.data());
                addPassing(w, s.pass.data(), meanR + o, meanG + o, meanB + o, s.n.data(),
                           s.r.data(), s.g.data(), s.b.data());
            }
            float* out = dst + 3 * off;
            for (int x = 0; x < w; ++x) {
                float const div = scale * float(s.n[x]);
                out[3 * x + 0] = float(s.b[x]) / div;
                out[3 * x + 1] = float(s.g[x]) / div;
                out[3 * x + 2] = float(s.r[x]) / div;
            }
        }
    });
}

} // namespace Pelqa
