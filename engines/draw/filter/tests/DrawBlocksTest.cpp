// The Draw image blocks against brute-force references on small planes.

#include "engines/common/tests/TestPlanes.h"
#include "engines/draw/filter/DrawImageBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pelqa::Draw {
namespace {

using Testing::planeSizes;
using Testing::randomPlane;

// Mean over the window clipped to the plane at full radius (no shrinking of r).
std::vector<double> clippedMean(int r, int w, int h, std::vector<float> const& src)
{
    std::vector<double> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            int n = 0;
            for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx, ++n)
                    sum += src[yy * w + xx];
            out[y * w + x] = sum / n;
        }
    return out;
}

TEST(DrawBlocks, BoxMeanIsTheMeanOverTheClippedWindowAtFullRadius)
{
    for (auto [w, h] : planeSizes()) {
        for (int r : {0, 1, 4, 40}) {
            std::vector<float> const src = randomPlane(size_t(w) * h, -1.0f, 2.0f, unsigned(w * 31 + h + r));
            std::vector<float> dst(src.size(), -7.0f);
            s_BoxMean(r, w, h, src.data(), dst.data());
            std::vector<double> const ref = clippedMean(r, w, h, src);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_NEAR(dst[i], ref[i], 1e-5) << w << "x" << h << " r " << r << " at " << i;
        }
    }
    // Radius 4 on a 3 x 3 plane: every element is the mean of the whole plane.
    std::vector<float> const nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<float> out(9);
    s_BoxMean(4, 3, 3, nine.data(), out.data());
    for (float v : out)
        EXPECT_FLOAT_EQ(v, 5.0f);
}

// A colour image of w x h pixels (B, G, R, unused) from a seed.
std::vector<float> colourImage(int w, int h, unsigned seed)
{
    std::vector<float> c = randomPlane(size_t(w) * h * 4, 0.0f, 1.0f, seed);
    for (size_t i = 3; i < c.size(); i += 4)
        c[i] = 0.0f;
    return c;
}

// The guided filter written out with plain box means and doubles.
std::vector<double> referenceGuided(int w, int h, int r, float eps, std::vector<float> const& colour)
{
    size_t const n = size_t(w) * h;
    std::vector<float> I(n), I2(n);
    for (size_t i = 0; i < n; ++i) {
        I[i] = 0.114f * colour[4 * i] + 0.587f * colour[4 * i + 1] + 0.299f * colour[4 * i + 2];
        I2[i] = I[i] * I[i];
    }
    std::vector<double> const mI = clippedMean(r, w, h, I), mII = clippedMean(r, w, h, I2);
    std::vector<double> out(4 * n, 0.0);
    for (int c = 0; c < 3; ++c) {
        std::vector<float> p(n), Ip(n);
        for (size_t i = 0; i < n; ++i) {
            p[i] = colour[4 * i + c];
            Ip[i] = I[i] * p[i];
        }
        std::vector<double> const mp = clippedMean(r, w, h, p), mIp = clippedMean(r, w, h, Ip);
        std::vector<float> alpha(n), beta(n);
        for (size_t i = 0; i < n; ++i) {
            double const var = std::max(mII[i] - mI[i] * mI[i], 0.0) + eps;
            alpha[i] = float((mIp[i] - mI[i] * mp[i]) / var);
            beta[i] = float(mp[i] - alpha[i] * mI[i]);
        }
        std::vector<double> const ma = clippedMean(r, w, h, alpha), mb = clippedMean(r, w, h, beta);
        for (size_t i = 0; i < n; ++i)
            out[4 * i + c] = std::clamp(ma[i] * I[i] + mb[i], 0.0, 1.0);
    }
    return out;
}

TEST(DrawBlocks, SmartBluringIsTheGuidedFilterOfEachChannelAndKeepsAUniformColour)
{
    for (auto [w, h] : planeSizes()) {
        std::vector<float> const colour = colourImage(w, h, unsigned(w + 17 * h));
        std::vector<float> out(colour.size(), 5.0f);
        s_SmartBluringImage(w, h, 4, 0.01f, colour.data(), out.data());
        std::vector<double> const ref = referenceGuided(w, h, 4, 0.01f, colour);
        for (size_t i = 0; i < out.size(); ++i) {
            if (i % 4 == 3)
                ASSERT_EQ(out[i], 5.0f) << "the fourth float is not written";
            else
                ASSERT_NEAR(out[i], ref[i], 2e-4) << w << "x" << h << " at " << i;
        }
        // Written over its own input, as the filter does: the same result.
        std::vector<float> inPlace = colour;
        s_SmartBluringImage(w, h, 4, 0.01f, inPlace.data(), inPlace.data());
        for (size_t i = 0; i < out.size(); ++i) {
            if (i % 4 != 3) {
                ASSERT_EQ(inPlace[i], out[i]) << w << "x" << h << " at " << i;
            }
        }
    }
    std::vector<float> uniform(20 * 13 * 4);
    for (size_t i = 0; i < uniform.size(); i += 4) {
        uniform[i] = 0.2f;
        uniform[i + 1] = 0.5f;
        uniform[i + 2] = 0.9f;
    }
    std::vector<float> out(uniform.size());
    s_SmartBluringImage(20, 13, 4, 0.01f, uniform.data(), out.data());
    for (size_t i = 0; i < out.size(); i += 4) {
        ASSERT_NEAR(out[i], 0.2f, 1e-5);
        ASSERT_NEAR(out[i + 1], 0.5f, 1e-5);
        ASSERT_NEAR(out[i + 2], 0.9f, 1e-5);
    }
}

TEST(DrawBlocks, LabOfWhiteGreyAndBlack)
{
    struct Case {
        float v;
        float L;
    };
    // Mid grey 0.5 in sRGB is L* 53.39.
    for (Case const c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5339f}, Case{0.0f, 0.0f}}) {
        float const pixel[4] = {c.v, c.v, c.v, 0.0f};
        float L = -1, a = -1, b = -1;
        s_transformRGBtoLAB(1, pixel, &L, &a, &b);
        EXPECT_NEAR(L, c.L, 1e-3) << c.v;
        EXPECT_NEAR(a, 0.0f, 1e-3) << c.v;
        EXPECT_NEAR(b, 0.0f, 1e-3) << c.v;
    }
    // Random colours against the formulas in double precision.
    std::vector<float> const colours = colourImage(50, 40, 3);
    std::vector<float> Ls(2000), as(2000), bs(2000);
    s_transformRGBtoLAB(2000, colours.data(), Ls.data(), as.data(), bs.data());
    for (size_t i = 0; i < 2000; ++i) {
        auto lin = [](double v) { return v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92; };
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 0.13793103; };
        double const B = lin(colours[4 * i]), G = lin(colours[4 * i + 1]), R = lin(colours[4 * i + 2]);
        double const X = (41.24 * R + 35.76 * G + 18.05 * B) / 95.047;
        double const Y = (21.26 * R + 71.52 * G + 7.22 * B) / 100;
        double const Z = (1.93 * R + 11.92 * G + 95.05 * B) / 108.883;
        ASSERT_NEAR(Ls[i], 1.16 * f(Y) - 0.16, 2e-6) << i;
        ASSERT_NEAR(as[i], 5 * (f(X) - f(Y)), 4e-6) << i;
        ASSERT_NEAR(bs[i], 2 * (f(Y) - f(Z)), 4e-6) << i;
    }
    // Pure red (R is the third float): strongly positive a*.
    float const red[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float L, a, b;
    s_transformRGBtoLAB(1, red, &L, &a, &b);
    EXPECT_NEAR(L, 0.5324f, 2e-3);
    EXPECT_NEAR(a, 0.8009f, 3e-3);
    EXPECT_NEAR(b, 0.6720f, 3e-3);
}

TEST(DrawBlocks, GradientIsZeroOnAConstantPlaneAndFollowsARamp)
{
    for (auto [w, h] : planeSizes()) {
        size_t const n = size_t(w) * h;
        std::vector<float> const flat(n, 0.7f);
        std::vector<float> gx(n, 9), gy(n, 9), mag(n, 9);
        s_MakeGradientXY(0.6f, w, h, flat.data(), gx.data(), gy.data(), mag.data());
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(gx[i], 0.0f);
            ASSERT_EQ(gy[i], 0.0f);
            ASSERT_EQ(mag[i], 0.0f);
        }
    }
    // A ramp rising to the right by 0.01 per column: away from the borders gx is the same
    // everywhere and positive (negative taps times left minus right), gy is 0 and mag = |gx|.
    int const w = 30, h = 12;
    std::vector<float> ramp(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ramp[y * w + x] = 0.01f * x;
    std::vector<float> gx(ramp.size()), gy(ramp.size()), mag(ramp.size());
    s_MakeGradientXY(0.6f, w, h, ramp.data(), gx.data(), gy.data(), mag.data());
    // Brute force of the interior value with the taps written out (4 taps at sigma 0.6).
    double const s = 0.6, n = std::max(1.68 * s - 0.6, 1.58 * s - 0.52);
    double smooth0 = 0, expected = 0;
    auto e = [&](double x) { return std::exp(-x * x / (2 * s * s)); };
    smooth0 = (e(0.5) + e(0) + e(-0.5)) / 3;
    double smoothSum = smooth0;
    for (int i = 1; i < 4; ++i)
        smoothSum += 2 * (e(i + 0.5) + e(i) + e(i - 0.5)) / 3;
    for (int i = 1; i < 4; ++i)
        expected += -i * e(i) / (s * s) * (-2.0 * i * 0.01 * smoothSum);
    expected /= n;
    for (int y = 0; y < h; ++y)
        for (int x = 6; x < w - 6; ++x) {
            ASSERT_NEAR(gx[y * w + x], expected, 1e-5) << x << "," << y;
            ASSERT_NEAR(gy[y * w + x], 0.0f, 1e-6);
            ASSERT_NEAR(mag[y * w + x], std::fabs(expected), 1e-5);
        }
    EXPECT_GT(expected, 0.0);
}

TEST(DrawBlocks, BicubicKeepsSamplesAtTheSameSizeAndHandlesSingleRowsAndColumns)
{
    for (auto [w, h] : planeSizes()) {
        std::vector<float> const src = randomPlane(size_t(w) * h, 0.0f, 1.0f, unsigned(w * h));
        std::vector<float> same(src.size());
        s_BiCubicScaling(w, h, src.data(), w, h, same.data());
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_NEAR(same[i], src[i], 1e-6) << w << "x" << h;
        // Down to 64 x 64 and back, and down to one element: everything finite and within the
        // source's span widened by the kernel's overshoot.
        std::vector<float> grid(64 * 64), back(src.size()), one(1);
        s_BiCubicScaling(w, h, src.data(), 64, 64, grid.data());
        s_BiCubicScaling(64, 64, grid.data(), w, h, back.data());
        s_BiCubicScaling(w, h, src.data(), 1, 1, one.data());
        for (float v : grid)
            ASSERT_TRUE(std::isfinite(v) && v > -0.2f && v < 1.2f) << w << "x" << h;
        for (float v : back)
            ASSERT_TRUE(std::isfinite(v)) << w << "x" << h;
        ASSERT_TRUE(std::isfinite(one[0]));
    }
    // A constant plane stays exactly constant: the weights are divided out, not pre-normalised.
    std::vector<float> const ones(37 * 5, 1.0f);
    std::vector<float> grid(64 * 64);
    s_BiCubicScaling(37, 5, ones.data(), 64, 64, grid.data());
    for (float v : grid)
        ASSERT_EQ(v, 1.0f);
}

// The rescale as defined: the vertical pass into a whole srcW x dstH plane, then the horizontal
// pass, each sample the Keys-weighted sum of up to four neighbours divided by the sum of their
// weights, the two end samples aligned (one source sample: position 0; one destination sample:
// the middle of the source). In float, term by term in the same order, so the results must agree
// to the bit.
std::vector<float> referenceBicubic(int srcW, int srcH, std::vector<float> const& src, int dstW, int dstH)
{
    auto kernel = [](float x) {
        x = std::fabs(x);
        if (x < 1.0f)
            return 1.5f * x * x * x - 2.5f * x * x + 1.0f;
        if (x < 2.0f)
            return -0.5f * x * x * x + 2.5f * x * x - 4.0f * x + 2.0f;
        return 0.0f;
    };
    // Destination sample i of dstN from srcN source samples, value(k) giving source sample k.
    auto resample = [&](int i, int srcN, int dstN, auto const& value) {
        float d = 0.0f;
        if (srcN > 1 && dstN == 1)
            d = static_cast<float>(srcN - 1) * 0.5f;
        else if (srcN > 1)
            d = static_cast<float>(i) / (static_cast<float>(dstN - 1) / static_cast<float>(srcN - 1));
        int const e = std::clamp(static_cast<int>(d), 0, srcN - 1);
        float v = 0.0f;
        float sum = 0.0f;
        for (int k = std::max(e - 1, 0); k <= std::min(e + 2, srcN - 1); ++k) {
            float const w = kernel(d - static_cast<float>(k));
            v += w * value(k);
            sum += w;
        }
        return v / sum;
    };
    std::vector<float> work(size_t(srcW) * dstH);
    for (int i = 0; i < dstH; ++i)
        for (int x = 0; x < srcW; ++x)
            work[size_t(i) * srcW + x] =
                resample(i, srcH, dstH, [&](int k) { return src[size_t(k) * srcW + x]; });
    std::vector<float> out(size_t(dstW) * dstH);
    for (int i = 0; i < dstH; ++i)
        for (int j = 0; j < dstW; ++j)
            out[size_t(i) * dstW + j] =
                resample(j, srcW, dstW, [&](int k) { return work[size_t(i) * srcW + k]; });
    return out;
}

TEST(DrawBlocks, BicubicIsTheTwoPassRescaleForEveryShape)
{
    struct Case {
        int srcW, srcH, dstW, dstH;
    };
    // The fill's grid stretched over frames of every shape and back, thin ones included; rows far
    // wider than the destination; sizes around the row groups and column blocks of the rescale.
    for (Case const c :
         {Case{64, 64, 1, 3000}, Case{64, 64, 3000, 1}, Case{3000, 1, 64, 64}, Case{1, 3000, 64, 64},
          Case{64, 64, 3, 700}, Case{700, 3, 64, 64}, Case{64, 64, 37, 53}, Case{37, 53, 64, 64},
          Case{64, 64, 300, 130}, Case{1000, 5, 257, 3}, Case{20000, 2, 5001, 2}, Case{2, 2, 5, 5},
          Case{1, 1, 7, 9}, Case{9, 7, 1, 1}}) {
        std::vector<float> const src =
            randomPlane(size_t(c.srcW) * c.srcH, -1.0f, 1.0f, unsigned(c.srcW * 7 + c.srcH + c.dstW));
        std::vector<float> out(size_t(c.dstW) * c.dstH, -9.0f);
        s_BiCubicScaling(c.srcW, c.srcH, src.data(), c.dstW, c.dstH, out.data());
        std::vector<float> const ref = referenceBicubic(c.srcW, c.srcH, src, c.dstW, c.dstH);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], ref[i])
                << c.srcW << "x" << c.srcH << " to " << c.dstW << "x" << c.dstH << " at " << i;
    }
}

TEST(DrawBlocks, SpreadKeepsStrongEdgesAndFillsWeakRegionsSmoothly)
{
    for (auto [w, h] : planeSizes()) {
        size_t const n = size_t(w) * h;
        std::vector<float> const plane = randomPlane(n, -1.0f, 1.0f, unsigned(3 * w + h));
        // Strong everywhere: unchanged.
        std::vector<float> strong(n, 1.0f), kept = plane;
        Spread(w, h, 0.05f, kept.data(), strong.data());
        ASSERT_EQ(kept, plane) << w << "x" << h;
        // Weak everywhere: a finite fill.
        std::vector<float> weak(n, 0.0f), filled = plane;
        Spread(w, h, 0.05f, filled.data(), weak.data());
        for (float v : filled)
            ASSERT_TRUE(std::isfinite(v)) << w << "x" << h;
    }
    // Left half strong with value 1, right half weak with noise: the weak half far from the
    // edge is pulled towards the edge's value.
    int const w = 200, h = 100;
    std::vector<float> plane(size_t(w) * h), E(plane.size());
    std::vector<float> const noise = randomPlane(plane.size(), -1.0f, 1.0f, 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool const strong = x < w / 2;
            plane[y * w + x] = strong ? 1.0f : noise[y * w + x];
            E[y * w + x] = strong ? 1.0f : 0.0f;
        }
    Spread(w, h, 0.05f, plane.data(), E.data());
    double mean = 0;
    for (int y = 0; y < h; ++y)
        for (int x = w / 2 + 10; x < w / 2 + 30; ++x)
            mean += plane[y * w + x];
    mean /= h * 20;
    EXPECT_GT(mean, 0.3);
}

} // namespace
} // namespace Pelqa::Draw
