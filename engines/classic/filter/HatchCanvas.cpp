#include "engines/classic/filter/HatchCanvas.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Pelqa {

namespace {

constexpr int kRadius = 5;
constexpr int kTaps = 2 * kRadius + 1;

// Pixel-integrated Gaussian taps for offsets -5..5, times gain (so they sum to at most gain).
// A zero width gives the unit impulse times gain.
void integratedGaussian(float sigma, float gain, float* taps)
{
    float const d = sigma * 1.4142135f;
    for (int x = -kRadius; x <= kRadius; ++x) {
        float const hi = std::erf((static_cast<float>(x) + 0.5f) / d);
        float const lo = std::erf((static_cast<float>(x) - 0.5f) / d);
        taps[x + kRadius] = gain * 0.5f * (hi - lo);
    }
}

// Copies one row into buf with kRadius copies of its edge pixels on each side.
float const* padRow(float const* row, int w, std::vector<float>& buf)
{
    buf.resize(static_cast<std::size_t>(w) + 2 * kRadius);
    std::fill_n(buf.begin(), kRadius, row[0]);
    std::memcpy(buf.data() + kRadius, row, sizeof(float) * static_cast<std::size_t>(w));
    std::fill_n(buf.begin() + kRadius + w, kRadius, row[w - 1]);
    return buf.data() + kRadius;
}

} // namespace

HatchKernelWidths hatchKernelWidths(float edgesThickness, float scale)
{
    return {0.1f * edgesThickness * scale, 0.66f * edgesThickness * scale};
}

void MakeCanvas(float narrow, float wide, float c, float lo, float hi, int w, int h,
                float* image, float* scratch1, float* scratch2)
{
    if (w <= 0 || h <= 0 || !(narrow <= wide))
        return;
    float k1[kTaps], k2[kTaps];
    integratedGaussian(narrow, 8.0f, k1);
    integratedGaussian(wide, 1.25f, k2);
    auto rowOf = [w](float* plane, int y) { return plane + static_cast<std::size_t>(y) * w; };

    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        std::vector<float> buf;
        for (int y = int(from); y < int(to); ++y) {
            float const* row = padRow(rowOf(image, y), w, buf);
            float* n = rowOf(scratch1, y);
            float* m = rowOf(scratch2, y);
            for (int x = 0; x < w; ++x) {
                float sn = 0.0f, sw = 0.0f;
                for (int k = 0; k < kTaps; ++k) {
                    sn += k1[k] * row[x + k - kRadius];
                    sw += k2[k] * row[x + k - kRadius];
                }
                n[x] = sn;
                m[x] = sw;
            }
        }
    });

    float const low = c - lo;
    float const high = c + hi;
    float const span = lo + hi;
    forEachRowRange(h, [&](uint32_t from, uint32_t to) {
        std::vector<float> gn(static_cast<std::size_t>(w)), gw(static_cast<std::size_t>(w));
        for (int y = int(from); y < int(to); ++y) {
            std::fill(gn.begin(), gn.end(), 0.0f);
            std::fill(gw.begin(), gw.end(), 0.0f);
            for (int k = 0; k < kTaps; ++k) {
                int const yy = std::clamp(y + k - kRadius, 0, h - 1);
                float const* n = rowOf(scratch1, yy);
                float const* m = rowOf(scratch2, yy);
                float const a = k1[k], b = k2[k];
                for (int x = 0; x < w; ++x) {
                    gn[x] += a * n[x];
                    gw[x] += b * m[x];
                }
            }
            float* out = rowOf(image, y);
            for (int x = 0; x < w; ++x) {
                float const r = (gn[x] - gw[x]) / (gn[x] + 0.25f);
                float const t = (r - low) / span;
                out[x] = r <= low ? 0.0f : r >= high ? 255.0f : 255.0f * t * t;
            }
        }
    });
}

} // namespace Pelqa
