#include "engines/common/BoxMean.h"
#include "engines/common/GuidedFilters.h"
#include "engines/common/tests/TestPlanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' own count of the bytes in use (their runtime has it; GCC ships no header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace Pelqa {
namespace {

using namespace Testing;

TEST(BoxMean, MatchesBruteForceForEverySizeAndRadius)
{
    for (PlaneSize s : planeSizes()) {
        std::size_t const n = std::size_t(s.w) * s.h;
        auto const src = randomPlane(n, -10.0f, 300.0f);
        for (int r : {-3, 0, 1, 2, 5, 40}) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " r=" << r);
            std::vector<float> dst(n, -1.0f);
            BoxMean(r, s.w, s.h, src.data(), dst.data());
            auto const ref = referenceBoxMean(r, s.w, s.h, toDouble(src));
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_NEAR(dst[i], ref[i], 1e-3) << "pixel " << i;
        }
    }
}

TEST(BoxMean, LimitsRadiusToThePlaneAndNormalisesCorners)
{
    // 9 wide: any radius from 4 up is used as 4, so 4 and 50 agree.
    int const w = 9, h = 100;
    auto const src = randomPlane(std::size_t(w) * h, 0.0f, 1.0f);
    std::vector<float> a(src.size()), b(src.size());
    BoxMean(4, w, h, src.data(), a.data());
    BoxMean(50, w, h, src.data(), b.data());
    EXPECT_EQ(a, b);

    // A corner averages (r+1)^2 pixels.
    double corner = 0;
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x)
            corner += src[std::size_t(y) * w + x];
    EXPECT_NEAR(a[0], corner / 25.0, 1e-6);
}

// Sums in double round, and a running sum carried down from rows far above leaves their rounding in
// the means of the rows below: were that carried as far as a worker's share of the rows reaches,
// the means would depend on the number of workers. A row's means depend only on the rows near it.
TEST(BoxMean, RowsFarBelowDoNotDependOnRowsFarAbove)
{
    int const w = 64, h = 600, r = 3;
    std::size_t const n = std::size_t(w) * h;
    std::vector<float> small(n);
    for (std::size_t i = 0; i < n; ++i)
        small[i] = float((i * 7919) % 1000) * 1.0e-3f;
    // The same plane with huge values in its first 180 rows.
    std::vector<float> topHeavy = small;
    for (std::size_t i = 0; i < std::size_t(w) * 180; ++i)
        topHeavy[i] = 3.0e7f + float(i % 13);
    std::vector<float> a(n), b(n);
    BoxMean(r, w, h, small.data(), a.data());
    BoxMean(r, w, h, topHeavy.data(), b.data());
    std::size_t const from = std::size_t(w) * 200;
    EXPECT_EQ(0, std::memcmp(a.data() + from, b.data() + from, (n - from) * sizeof(float)));
}

TEST(BoxMean, KeepsLargeConstantPlaneConstant)
{
    // Long running sums on a big plane must not drift.
    int const w = 1500, h = 1100;
    std::vector<float> src(std::size_t(w) * h, 173.25f), dst(src.size());
    BoxMean(25, w, h, src.data(), dst.data());
    for (float v : dst)
        ASSERT_NEAR(v, 173.25f, 1e-3f);
}

// Bytes the process has allocated and not freed, by whichever allocator the build uses.
std::int64_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 const m = mallinfo2();
    return std::int64_t(m.uordblks + m.hblkhd);
#endif
}

// A thread keeps its band buffers from one call to the next, but not those of a very wide plane:
// a frame one row high and millions of pixels wide would otherwise leave them with every thread
// that ran one of its bands, for the life of the process.
TEST(BoxMean, GivesBackTheBuffersOfAVeryWidePlane)
{
    std::int64_t const before = heapInUse();
    // Through a volatile pointer, which the compiler cannot drop as an unused allocation.
    void* volatile held = std::malloc(std::size_t(16) << 20);
    std::int64_t const grown = heapInUse() - before;
    std::free(held);
    ASSERT_GE(grown, std::int64_t(16) << 20) << "the allocator's count does not see allocations";
    // 400,000 columns: some 11 MB of sums and rows, for one band of three rows.
    int const w = 400'000, h = 3;
    std::vector<float> const src(std::size_t(w) * h, 2.0f);
    std::vector<float> dst(src.size());
    std::int64_t const planes = heapInUse();
    BoxMean(1, w, h, src.data(), dst.data());
    EXPECT_LT(heapInUse() - planes, std::int64_t(1) << 20);
    EXPECT_EQ(dst[std::size_t(w) + 12345], 2.0f);
}

// Guided filter of one plane guided by itself, in double, from brute-force box means.
std::vector<double> referenceMono(int r, float epsRoot, int w, int h, std::vector<float> const& in)
{
    std::vector<double> I(in.size()), I2(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        I[i] = in[i] / 255.0;
        I2[i] = I[i] * I[i];
    }
    double const eps = double(epsRoot) * epsRoot;
    auto const mI = referenceBoxMean(r, w, h, I);
    auto const mII = referenceBoxMean(r, w, h, I2);
    std::vector<double> a(in.size()), b(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        double const v = std::max(mII[i] - mI[i] * mI[i], 0.0);
        a[i] = v / (v + eps);
        b[i] = mI[i] - a[i] * mI[i];
    }
    auto const mA = referenceBoxMean(r, w, h, a);
    auto const mB = referenceBoxMean(r, w, h, b);
    std::vector<double> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = std::clamp(255.0 * (mA[i] * I[i] + mB[i]), 0.0, 255.0);
    return out;
}

TEST(FastSmartBluringMono, MatchesBruteForceInPlaceAndApart)
{
    for (PlaneSize s : planeSizes()) {
        std::size_t const n = std::size_t(s.w) * s.h;
        auto const src = randomPlane(n, 0.0f, 255.0f);
        for (int r : {0, 1, 3}) {
            if (!(r < s.w && r < s.h))
                continue;
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " r=" << r);
            auto const ref = referenceMono(r, 0.1f, s.w, s.h, src);
            std::vector<float> t1(n), t2(n), t3(n);

            std::vector<float> in = src, out(n, -1.0f);
            FastSmartBluringMono(s.w, s.h, r, 0.1f, in.data(), out.data(), t1.data(), t2.data(),
                                 t3.data());
            std::vector<float> same = src;
            FastSmartBluringMono(s.w, s.h, r, 0.1f, same.data(), same.data(), t1.data(),
                                 t2.data(), t3.data());
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_NEAR(out[i], ref[i], 2e-3) << "pixel " << i;
                ASSERT_NEAR(same[i], ref[i], 2e-3) << "in place, pixel " << i;
                // Callers rely on the source being left scaled to 0..1.
                ASSERT_FLOAT_EQ(in[i], src[i] / 255.0f);
            }
        }
    }
}

TEST(FastSmartBluringMono, PassesInputThroughWhenItCannotSmooth)
{
    struct Case {
        int w, h, r;
        float epsRoot;
    };
    for (Case c : {Case{5, 8, 5, 0.1f}, Case{8, 5, 7, 0.1f}, Case{6, 6, 1, 0.0f}}) {
        std::size_t const n = std::size_t(c.w) * c.h;
        auto const src = randomPlane(n, 0.0f, 255.0f);
        std::vector<float> in = src, out(n), t1(n), t2(n), t3(n);
        FastSmartBluringMono(c.w, c.h, c.r, c.epsRoot, in.data(), out.data(), t1.data(),
                             t2.data(), t3.data());
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(out[i], src[i]);
            ASSERT_FLOAT_EQ(in[i], src[i] / 255.0f);
        }
    }
}

TEST(GuidedFilters, KeepConstantPlanesConstantEvenWithoutRegularisation)
{
    // Zero variance with zero regularisation must not turn into 0/0.
    int const w = 23, h = 17;
    std::size_t const n = std::size_t(w) * h;
    for (float epsRoot : {0.0f, 0.05f}) {
        std::vector<float> rgb(3 * n);
        for (std::size_t i = 0; i < n; ++i) {
            rgb[3 * i] = 0.25f;
            rgb[3 * i + 1] = 0.5f;
            rgb[3 * i + 2] = 0.75f;
        }
        std::vector<float> s1(3 * n), s2(n), s3(n), s4(n), s5(n), out(3 * n);
        FastSmartBluring(w, h, 4, epsRoot, rgb.data(), out.data(), s1.data(), s2.data(),
                         s3.data(), s4.data(), s5.data());
        for (std::size_t i = 0; i < 3 * n; ++i)
            ASSERT_NEAR(out[i], rgb[i], 1e-5) << "eps " << epsRoot << " float " << i;

        std::vector<float> mono(n, 90.0f), t1(n), t2(n), t3(n);
        FastSmartBluringMono(w, h, 4, epsRoot, mono.data(), mono.data(), t1.data(), t2.data(),
                             t3.data());
        for (float v : mono)
            ASSERT_NEAR(v, 90.0f, 1e-3);
    }
}

TEST(FastSmartBluring, MatchesBruteForceInPlace)
{
    for (PlaneSize s : planeSizes()) {
        std::size_t const n = std::size_t(s.w) * s.h;
        int const r = 2;
        float const epsRoot = 0.1f;
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        auto const src = randomPlane(3 * n, 0.0f, 1.0f);

        std::vector<double> I(n), I2(n);
        for (std::size_t i = 0; i < n; ++i) {
            I[i] = 0.114f * src[3 * i] + 0.587f * src[3 * i + 1] + 0.299f * src[3 * i + 2];
            I2[i] = I[i] * I[i];
        }
        auto const mI = referenceBoxMean(r, s.w, s.h, I);
        auto const mII = referenceBoxMean(r, s.w, s.h, I2);
        std::vector<double> ref(3 * n);
        for (int c = 0; c < 3; ++c) {
            std::vector<double> p(n), Ip(n);
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = src[3 * i + c];
                Ip[i] = I[i] * p[i];
            }
            auto const mP = referenceBoxMean(r, s.w, s.h, p);
            auto const mIp = referenceBoxMean(r, s.w, s.h, Ip);
            std::vector<double> a(n), b(n);
            for (std::size_t i = 0; i < n; ++i) {
                double const var = std::max(mII[i] - mI[i] * mI[i], 0.0) + epsRoot * epsRoot;
                a[i] = (mIp[i] - mI[i] * mP[i]) / var;
                b[i] = mP[i] - a[i] * mI[i];
            }
            auto const mA = referenceBoxMean(r, s.w, s.h, a);
            auto const mB = referenceBoxMean(r, s.w, s.h, b);
            for (std::size_t i = 0; i < n; ++i)
                ref[3 * i + c] = std::clamp(mA[i] * I[i] + mB[i], 0.0, 1.0);
        }

        std::vector<float> img = src, s1(3 * n), s2(n), s3(n), s4(n), s5(n);
        FastSmartBluring(s.w, s.h, r, epsRoot, img.data(), img.data(), s1.data(), s2.data(),
                         s3.data(), s4.data(), s5.data());
        for (std::size_t i = 0; i < 3 * n; ++i)
            ASSERT_NEAR(img[i], ref[i], 1e-4) << "float " << i;
    }
}

} // namespace
} // namespace Pelqa
