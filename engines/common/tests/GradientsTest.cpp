/*
 * Tests for the gradient block, the colour-gated filter, the lightness and distance helpers and
 * the worker count, each checked against reference code written out in this file. MakeGrads runs
 * through runMakeGrads, whose outputs are pre-filled with -7 so that unwritten pixels show, and is
 * compared with Gaussian smoothing and derivative taps from referenceTaps, with borders clamped.
 * FilterTranscate is compared with referenceTranscate: a row pass, then a column pass, each
 * averaging the neighbours that pass a gate on colour distance and offset. Frames are random, with
 * padded rows and few colour levels.
 */
#include "engines/common/ColourMath.h"
#include "engines/common/FilterTranscate.h"
#include "engines/common/Gradients.h"
#include "engines/common/pool/WorkerCount.h"
#include "engines/common/tests/TestPlanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace Pelqa {
namespace {

using namespace Testing;

struct Grads {
    std::vector<float> gx, gy, mag;
};

Grads runMakeGrads(float sigma, int w, int h, std::vector<float> const& lum)
{
    std::size_t const n = std::size_t(w) * h;
    Grads g{std::vector<float>(n, -7.0f), std::vector<float>(n, -7.0f),
            std::vector<float>(n, -7.0f)};
    // s1 and s2 are same-sized working planes handed to MakeGrads.
    std::vector<float> s1(n), s2(n);
    MakeGrads(sigma, w, h, lum.data(), g.gx.data(), g.gy.data(), g.mag.data(), s1.data(),
              s2.data());
    return g;
}

// The taps written out independently of the implementation.
struct RefTaps {
    std::vector<double> g, d;
};

RefTaps referenceTaps(double sigma)
{
    RefTaps t;
    // Smoothing tap k is the mean of the Gaussian at k - 0.5, k and k + 0.5; derivative tap k is
    // -k e(k) / sigma^2, so tap 0 is zero. Taps stop once a smoothing tap falls below 1e-6, with
    // at most 10; sigma 0.85 gives 5 taps.
    auto e = [&](double x) { return std::exp(-x * x / (2 * sigma * sigma)); };
    for (int i = 0; i < 10; ++i) {
        double const g = (e(i - 0.5) + e(i) + e(i + 0.5)) / 3;
        if (g < 1e-6)
            break;
        t.g.push_back(g);
        t.d.push_back(-i * e(i) / (sigma * sigma));
    }
    return t;
}

TEST(MakeGrads, IsZeroOnConstantPlanesBordersIncluded)
{
    // Constant 0.6 planes must give zero everywhere, borders included, so the borders must repeat
    // the edge pixels rather than pad with zeros.
    for (PlaneSize s : planeSizes()) {
        std::vector<float> lum(std::size_t(s.w) * s.h, 0.6f);
        auto const g = runMakeGrads(0.85f, s.w, s.h, lum);
        for (std::size_t i = 0; i < lum.size(); ++i) {
            ASSERT_NEAR(g.gx[i], 0.0f, 1e-5f) << s.w << "x" << s.h << " pixel " << i;
            ASSERT_NEAR(g.gy[i], 0.0f, 1e-5f);
            ASSERT_NEAR(g.mag[i], 0.0f, 1e-5f);
        }
    }
}

TEST(MakeGrads, UnitRampGivesTheUnnormalisedSlope)
{
    auto const taps = referenceTaps(0.85);
    ASSERT_EQ(taps.g.size(), 5u);
    // On a unit ramp the smoothing adds up to the full tap sum (tap 0 plus each side tap twice),
    // and tap k of the derivative sees a difference of -2k, adding -d[k] * 2k; their product is
    // about 4.54, not 1, since the taps are not normalised.
    double gsum = taps.g[0], slope = 0;
    for (std::size_t k = 1; k < taps.g.size(); ++k) {
        gsum += 2 * taps.g[k];
        slope += -taps.d[k] * 2.0 * double(k);
    }
    double const expected = gsum * slope;
    EXPECT_NEAR(expected, 4.54, 0.01);

    // Only pixels at least 8 from the edge in the ramp's direction are checked, which is as far as
    // the 4 smoothing taps plus the 4 derivative taps reach, so clamping at the border cannot bend
    // the ramp there.
    int const w = 30, h = 20;
    std::vector<float> along(std::size_t(w) * h), down(along.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            along[std::size_t(y) * w + x] = float(x);
            down[std::size_t(y) * w + x] = float(y);
        }
    auto const gx = runMakeGrads(0.85f, w, h, along);
    auto const gy = runMakeGrads(0.85f, w, h, down);
    for (int y = 0; y < h; ++y)
        for (int x = 8; x < w - 8; ++x) {
            std::size_t const i = std::size_t(y) * w + x;
            ASSERT_NEAR(gx.gx[i], expected, 1e-3);
            ASSERT_NEAR(gx.gy[i], 0.0, 1e-4);
        }
    for (int y = 8; y < h - 8; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t const i = std::size_t(y) * w + x;
            ASSERT_NEAR(gy.gy[i], expected, 1e-3);
            ASSERT_NEAR(gy.gx[i], 0.0, 1e-4);
            // Within the vertical ramp gx is zero, so the magnitude equals gy.
            ASSERT_NEAR(gy.mag[i], expected, 1e-3);
        }
}

TEST(MakeGrads, MatchesBruteForceWithClampedBorders)
{
    for (float sigma : {0.85f, 2.5f}) {
        auto const taps = referenceTaps(sigma);
        int const n = int(taps.g.size());
        for (PlaneSize s : planeSizes()) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " sigma " << sigma);
            auto const lum = randomPlane(std::size_t(s.w) * s.h, 0.0f, 1.0f);
            auto at = [&](std::vector<double> const& p, int x, int y) {
                // Coordinates are clamped on each read, so any offset past the border repeats the
                // edge pixel.
                return p[std::size_t(std::clamp(y, 0, s.h - 1)) * s.w + std::clamp(x, 0, s.w - 1)];
            };
            auto const L = toDouble(lum);
            std::vector<double> sx(L.size()), sy(L.size());
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    // The reference smooths along each axis first (sx along rows, sy along
                    // columns), then takes derivative taps across that smoothed plane along the
                    // same axis.
                    double a = taps.g[0] * at(L, x, y), b = a;
                    for (int k = 1; k < n; ++k) {
                        a += taps.g[k] * (at(L, x - k, y) + at(L, x + k, y));
                        b += taps.g[k] * (at(L, x, y - k) + at(L, x, y + k));
                    }
                    sx[std::size_t(y) * s.w + x] = a;
                    sy[std::size_t(y) * s.w + x] = b;
                }
            auto const g = runMakeGrads(sigma, s.w, s.h, lum);
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    double gx = 0, gy = 0;
                    for (int k = 1; k < n; ++k) {
                        gx += taps.d[k] * (at(sx, x - k, y) - at(sx, x + k, y));
                        gy += taps.d[k] * (at(sy, x, y - k) - at(sy, x, y + k));
                    }
                    std::size_t const i = std::size_t(y) * s.w + x;
                    ASSERT_NEAR(g.gx[i], gx, 1e-4) << x << "," << y;
                    ASSERT_NEAR(g.gy[i], gy, 1e-4) << x << "," << y;
                    ASSERT_NEAR(g.mag[i], std::hypot(gx, gy), 1e-4);
                }
        }
    }
}

// Zero, negative and NaN sigma must each give exact zeros in all three outputs; the -7 pre-fill
// shows the planes were written.
TEST(MakeGrads, NonPositiveSigmaGivesZeroGradients)
{
    auto const lum = randomPlane(12 * 9, 0.0f, 1.0f);
    for (float sigma : {0.0f, -1.0f, NAN}) {
        auto const g = runMakeGrads(sigma, 12, 9, lum);
        for (std::size_t i = 0; i < lum.size(); ++i)
            ASSERT_TRUE(g.gx[i] == 0.0f && g.gy[i] == 0.0f && g.mag[i] == 0.0f);
    }
}

// A w x h A, R, G, B frame with `pad` spare bytes per row.
struct Frame {
    int w, h, stride;
    std::vector<unsigned char> bytes;
    // rgb skips the alpha byte, so rgb(x, y)[0], [1] and [2] are R, G and B.
    unsigned char const* rgb(int x, int y) const { return &bytes[std::size_t(y) * stride + 4 * x + 1]; }
};

Frame randomFrame(int w, int h, int pad, int levels, unsigned seed)
{
    Frame f{w, h, 4 * w + pad, {}};
    // Padding bytes keep 0xAB; only the 4 * w pixel bytes of each row get random values.
    f.bytes.assign(std::size_t(f.stride) * h, 0xAB);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(0, levels - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x)
            f.bytes[std::size_t(y) * f.stride + x] = static_cast<unsigned char>(dist(gen) * 255 / std::max(1, levels - 1));
    return f;
}

std::vector<float> referenceTranscate(int radius, int threshold, float scale, Frame const& f)
{
    // The centre (d 0) always passes; another neighbour passes when its squared RGB distance plus
    // 3 d^2 is below threshold^2. With threshold 1 even d = 1 adds 3, so only the centre passes.
    auto pass = [&](int x, int y, int xx, int yy, int d) {
        unsigned char const* a = f.rgb(x, y);
        unsigned char const* b = f.rgb(xx, yy);
        int64_t dist = 0;
        for (int c = 0; c < 3; ++c)
            dist += int64_t(a[c] - b[c]) * (a[c] - b[c]);
        // In the column pass the gate compares the frame's own colours at (x, y) and (x, yy), not
        // the row averages.
        return d == 0 || dist + 3 * int64_t(d) * d < int64_t(threshold) * threshold;
    };
    std::vector<int> rows(3 * std::size_t(f.w) * f.h);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            int n = 0, s[3] = {};
            for (int d = -radius; d <= radius; ++d) {
                int const xx = x + d;
                if (xx < 0 || xx >= f.w || !pass(x, y, xx, y, d))
                    continue;
                ++n;
                for (int c = 0; c < 3; ++c)
                    s[c] += f.rgb(xx, y)[c];
            }
            for (int c = 0; c < 3; ++c)
                rows[3 * (std::size_t(y) * f.w + x) + c] = (2 * s[c] + n) / (2 * n);
        }
    std::vector<float> out(rows.size());
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            int n = 0, s[3] = {};
            for (int d = -radius; d <= radius; ++d) {
                int const yy = y + d;
                if (yy < 0 || yy >= f.h || !pass(x, y, x, yy, d))
                    continue;
                ++n;
                for (int c = 0; c < 3; ++c)
                    s[c] += rows[3 * (std::size_t(yy) * f.w + x) + c];
            }
            std::size_t const i = 3 * (std::size_t(y) * f.w + x);
            // Written in reverse channel order, B, G, R, and divided by scale * n without
            // rounding.
            out[i] = float(s[2]) / (scale * n);
            out[i + 1] = float(s[1]) / (scale * n);
            out[i + 2] = float(s[0]) / (scale * n);
        }
    return out;
}

TEST(FilterTranscate, MatchesBruteForce)
{
    struct Case {
        int radius, threshold;
        float scale;
    };
    for (PlaneSize s : planeSizes()) {
        // Few colour levels, so that many neighbours pass the gate.
        Frame const f = randomFrame(s.w, s.h, 12, 4, 3);
        // Thresholds 1 and 0 keep only the centre, and scale 255 maps bytes onto 0..1.
        for (Case c : {Case{1, 1, 1.0f}, Case{3, 200, 1.0f}, Case{6, 400, 255.0f},
                       Case{2, 0, 1.0f}, Case{-2, 300, 1.0f}}) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " r=" << c.radius
                                            << " t=" << c.threshold);
            std::size_t const n = std::size_t(s.w) * s.h;
            std::vector<float> dst(3 * n, -1.0f);
            std::vector<int> scratch(3 * n);
            FilterTranscate(c.radius, c.threshold, s.w, s.h, c.scale, f.bytes.data(), f.stride,
                            dst.data(), scratch.data());
            // A negative radius is checked against the reference at radius 0.
            auto const ref = referenceTranscate(std::max(0, c.radius), c.threshold, c.scale, f);
            for (std::size_t i = 0; i < 3 * n; ++i)
                ASSERT_FLOAT_EQ(dst[i], ref[i]) << "float " << i;
        }
    }
}

TEST(FilterTranscate, RadiusOneThresholdOneKeepsEveryColour)
{
    // 256 levels makes each byte any value, and there is no row padding.
    Frame const f = randomFrame(11, 7, 0, 256, 5);
    std::vector<float> dst(3 * 77);
    std::vector<int> scratch(3 * 77);
    FilterTranscate(1, 1, 11, 7, 1.0f, f.bytes.data(), f.stride, dst.data(), scratch.data());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) {
            std::size_t const i = 3 * (std::size_t(y) * 11 + x);
            EXPECT_EQ(dst[i], f.rgb(x, y)[2]);     // B
            EXPECT_EQ(dst[i + 1], f.rgb(x, y)[1]); // G
            EXPECT_EQ(dst[i + 2], f.rgb(x, y)[0]); // R
        }
}

TEST(ColourMath, LightnessAndDistance)
{
    struct Case {
        float r, g, b, expected;
    };
    // Mid grey 0.5 gives about 0.5339 rather than 0.5, so lightness is not linear in the channel
    // values.
    for (Case c : {Case{1, 1, 1, 1.0f}, Case{0, 0, 0, 0.0f}, Case{0.5f, 0.5f, 0.5f, 0.5339f}})
        EXPECT_NEAR(RgbToLightness(c.r, c.g, c.b), c.expected, 2e-4) << c.r;

    float const a[6] = {0, 0, 0, 1, 2, 3};
    float const b[6] = {9, 9, 9, 0, 4, 6};
    // With index 1 the floats at 3..5 are compared: (1 - 0)^2 + (2 - 4)^2 + (3 - 6)^2 = 14.
    EXPECT_FLOAT_EQ(SquaredRgbDistance(1, a, b), 1 + 4 + 9);
}

TEST(WorkerCount, IsNeverZeroAndAtMostSixteen)
{
    // The 1..16 bounds are checked after initWorkerCount has run.
    initWorkerCount();
    EXPECT_GE(workerCount(), 1u);
    EXPECT_LE(workerCount(), 16u);
}

} // namespace
} // namespace Pelqa
