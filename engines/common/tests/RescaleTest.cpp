/*
 * Checks the rescaling functions against brute-force references computed in double: an exact copy
 * at equal sizes, the method each pair of sizes takes, constant images staying constant, empty
 * sizes, clamping and a weight channel, reductions into their own buffer, progress and
 * cancellation, and ProgressData's step arithmetic. Image holds interleaved float pixels, and
 * rescaled runs rescaleBicubic into a destination prefilled with a sentinel. Each reference below
 * models one method, and PicksTheMethodBySizes pins which one a given pair of sizes must match.
 */
#include "engines/common/Rescale.h"
#include "engines/common/tests/TestPlanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace Pelqa::DataStorage {
namespace {

using namespace Pelqa::Testing;

// Row-major pixels of c interleaved channels; at reads channel ch of (x, y) from index (y * w + x)
// * c + ch.
struct Image {
    int w, h, c;
    std::vector<float> v;
    float at(int x, int y, int ch) const { return v[(std::size_t(y) * w + x) * c + ch]; }
};

// Values come from randomPlane with a fixed default seed, so every run and every test sees the
// same image.
Image randomImage(int w, int h, int c, unsigned seed = 11)
{
    return {w, h, c, randomPlane(std::size_t(w) * h * c, 0.0f, 1.0f, seed)};
}

// The destination is prefilled with fill (-5 by default), a value the rescaler never produces from
// inputs in 0..1. Any pixel still holding it was never written, which HonoursCancel counts.
Image rescaled(Image const& src, int dw, int dh, ProgressData* progress = nullptr,
               float fill = -5.0f)
{
    Image out{dw, dh, src.c, std::vector<float>(std::size_t(dw) * dh * src.c, fill)};
    // Only the one- and three-channel instantiations are exercised; clamping is off and no channel
    // weights the others.
    if (src.c == 3)
        rescaleBicubic<float, 3>(out.v.data(), dw, dh, src.v.data(), src.w, src.h, progress,
                                 false, -1);
    else
        rescaleBicubic<float, 1>(out.v.data(), dw, dh, src.v.data(), src.w, src.h, progress,
                                 false, -1);
    return out;
}

// Exact area average: each destination pixel covers sw/dw x sh/dh source pixels.
Image referenceArea(Image const& src, int dw, int dh)
{
    // Source pixels per destination pixel along each axis, e.g. 40 -> 21 gives bx = 1.905, so an
    // output pixel straddles partial source pixels.
    double const bx = double(src.w) / dw, by = double(src.h) / dh;
    Image out{dw, dh, src.c, std::vector<float>(std::size_t(dw) * dh * src.c)};
    // Length of the overlap of [a0, a1) with pixel [k, k+1). For a0 = 1.905, a1 = 3.81, k = 1 this
    // is min(3.81, 2) - max(1.905, 1) = 0.095, so edge pixels count fractionally.
    auto overlap = [](double a0, double a1, int k) {
        return std::max(0.0, std::min(a1, k + 1.0) - std::max(a0, double(k)));
    };
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j)
            for (int ch = 0; ch < src.c; ++ch) {
                double sum = 0;
                // Visits every source row and column the interval touches, from the floor of its
                // start to the ceiling of its end, capped at the source size.
                for (int y = int(i * by); y < std::min(src.h, int(std::ceil((i + 1) * by))); ++y)
                    for (int x = int(j * bx); x < std::min(src.w, int(std::ceil((j + 1) * bx))); ++x)
                        sum += overlap(i * by, (i + 1) * by, y) * overlap(j * bx, (j + 1) * bx, x) *
                               src.at(x, y, ch);
                // Dividing by the interval's area, bx * by, makes the weights sum to one, so a
                // constant input stays constant.
                out.v[(std::size_t(i) * dw + j) * src.c + ch] = float(sum / (bx * by));
            }
    return out;
}

// Plain average over each fx by fy block of the source, as an exact integer reduction gives.
Image referenceBlocks(Image const& src, int dw, int dh, int fx, int fy)
{
    Image out{dw, dh, src.c, std::vector<float>(std::size_t(dw) * dh * src.c)};
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j)
            for (int ch = 0; ch < src.c; ++ch) {
                double sum = 0;
                int n = 0;
                // n counts only the pixels that exist, so a block cut off by the source edge
                // averages fewer pixels instead of counting missing ones as zero.
                for (int y = fy * i; y < std::min(fy * i + fy, src.h); ++y)
                    for (int x = fx * j; x < std::min(fx * j + fx, src.w); ++x, ++n)
                        sum += src.at(x, y, ch);
                out.v[(std::size_t(i) * dw + j) * src.c + ch] = float(sum / n);
            }
    return out;
}

// Keys cubic kernel with a = -0.75: (a+2)|s|^3 - (a+3)|s|^2 + 1 inside one pixel, a|s|^3 - 5a s^2
// + 8a|s| - 4a out to two, zero beyond.
double keys(double s)
{
    s = std::abs(s);
    if (s < 1)
        return 1.25 * s * s * s - 2.25 * s * s + 1;
    if (s < 2)
        return -0.75 * s * s * s + 3.75 * s * s - 6 * s + 3;
    return 0;
}

// Keys cubic interpolation with edge-clamped samples.
Image referenceBicubic(Image const& src, int dw, int dh)
{
    Image out{dw, dh, src.c, std::vector<float>(std::size_t(dw) * dh * src.c)};
    for (int i = 0; i < dh; ++i) {
        // Maps a destination pixel centre into source coordinates, clamped at 0 so that int(y) is
        // a floor. For 30 -> 20 rows, row 0 lands at 0.5 * 1.5 - 0.5 = 0.25.
        double const y = std::max(0.0, (i + 0.5) * src.h / dh - 0.5);
        for (int j = 0; j < dw; ++j) {
            double const x = std::max(0.0, (j + 0.5) * src.w / dw - 0.5);
            for (int ch = 0; ch < src.c; ++ch) {
                double sum = 0;
                for (int r = -1; r <= 2; ++r)
                    for (int k = -1; k <= 2; ++k) {
                        // Four taps on each side of the floor; indices outside the source are
                        // clamped to the nearest edge pixel.
                        int const yy = int(y) + r, xx = int(x) + k;
                        sum += keys(y - yy) * keys(x - xx) *
                               src.at(std::clamp(xx, 0, src.w - 1), std::clamp(yy, 0, src.h - 1), ch);
                    }
                out.v[(std::size_t(i) * dw + j) * src.c + ch] = float(sum);
            }
        }
    }
    return out;
}

// ASSERT_NEAR aborts at the first element out of tolerance, so a broken case reports one index
// instead of thousands.
void expectNear(Image const& a, Image const& b, double tol)
{
    ASSERT_EQ(a.v.size(), b.v.size());
    for (std::size_t i = 0; i < a.v.size(); ++i)
        ASSERT_NEAR(a.v[i], b.v[i], tol) << "element " << i;
}

TEST(Rescale, EqualSizesCopyExactly)
{
    for (PlaneSize s : planeSizes()) {
        for (int c : {1, 3}) {
            Image const src = randomImage(s.w, s.h, c);
            EXPECT_EQ(rescaled(src, s.w, s.h).v, src.v) << s.w << "x" << s.h << " c=" << c;
        }
    }
    Image const wide = randomImage(4096, 3, 1);
    EXPECT_EQ(rescaled(wide, 4096, 3).v, wide.v);
}

TEST(Rescale, PicksTheMethodBySizes)
{
    enum Method { Bicubic, Boxed, Summing, SummingThenBicubic };
    struct Case {
        int sw, sh, dw, dh;
        Method method;
    };
    // Each case names the reference its output must match; the sizes, not a flag, choose the path.
    Case const cases[] = {
        {40, 30, 20, 15, Boxed},                // exact halving
        {40, 30, 21, 15, Summing},              // one column too many for blocks
        {42, 30, 14, 10, Boxed},                // exact third
        {40, 30, 30, 20, Bicubic},              // shrinks by less than 2
        {40, 30, 60, 45, Bicubic},              // grows
        {10, 40, 15, 10, SummingThenBicubic},   // x grows while y shrinks by 4
        {37, 53, 5, 7, Summing},
        {1, 7, 1, 3, Summing},
        {7, 1, 2, 1, Summing},
    };
    for (Case const& k : cases) {
        for (int c : {1, 3}) {
            SCOPED_TRACE(testing::Message() << k.sw << "x" << k.sh << " -> " << k.dw << "x"
                                            << k.dh << " c=" << c);
            Image const src = randomImage(k.sw, k.sh, c);
            Image const out = rescaled(src, k.dw, k.dh);
            switch (k.method) {
            case Bicubic:
                expectNear(out, referenceBicubic(src, k.dw, k.dh), 1e-5);
                break;
            case Boxed:
                expectNear(out, referenceBlocks(src, k.dw, k.dh, k.sw / k.dw, k.sh / k.dh), 1e-6);
                break;
            case Summing:
                expectNear(out, referenceArea(src, k.dw, k.dh), 1e-5);
                break;
            case SummingThenBicubic: {
                // Area reduction first by a whole factor per axis, at least 1, rounding the
                // intermediate size up. For 10x40 -> 15x10: fx = 1, fy = 4, an intermediate of
                // 10x10, then bicubic to 15x10.
                int const fx = std::max(1, k.sw / k.dw), fy = std::max(1, k.sh / k.dh);
                Image const mid = referenceArea(src, (k.sw + fx - 1) / fx, (k.sh + fy - 1) / fy);
                expectNear(out, referenceBicubic(mid, k.dw, k.dh), 1e-5);
                break;
            }
            }
        }
    }
}

TEST(Rescale, KeepsConstantImagesConstant)
{
    PlaneSize const targets[] = {{20, 15}, {21, 15}, {30, 20}, {77, 61}, {1, 1}, {60, 2}};
    Image src{40, 30, 3, std::vector<float>(40 * 30 * 3, 0.375f)};
    for (PlaneSize t : targets) {
        Image const out = rescaled(src, t.w, t.h);
        for (float v : out.v)
            ASSERT_NEAR(v, 0.375f, 1e-6) << t.w << "x" << t.h;
    }
}

TEST(Rescale, EmptySizesAreHarmless)
{
    Image const src = randomImage(5, 4, 3);
    std::vector<float> untouched(12, -5.0f);
    // A zero destination width or height must write nothing at all.
    rescaleBicubic<float, 3>(untouched.data(), 0, 4, src.v.data(), 5, 4, nullptr, false, -1);
    rescaleBicubic<float, 3>(untouched.data(), 4, 0, src.v.data(), 5, 4, nullptr, false, -1);
    for (float v : untouched)
        EXPECT_EQ(v, -5.0f);

    std::vector<float> dst(2 * 2 * 3, -5.0f);
    // An empty source with a non-empty destination gives zeros rather than leaving the sentinel.
    rescaleBicubic<float, 3>(dst.data(), 2, 2, nullptr, 0, 0, nullptr, false, -1);
    for (float v : dst)
        EXPECT_EQ(v, 0.0f);
}

TEST(Rescale, ClampAndWeightChannel)
{
    // Clamp limits an overshooting value even on a plain copy.
    std::vector<float> src = {1.5f, -0.5f, 0.25f, 0.75f}, dst(4);
    // With clamping on, values leave the call limited to 0..1, even when the sizes match and
    // nothing is interpolated.
    rescaleBicubic<float, 1>(dst.data(), 2, 2, src.data(), 2, 2, nullptr, true, -1);
    EXPECT_EQ(dst, (std::vector<float>{1.0f, 0.0f, 0.25f, 0.75f}));

    // Channel 2 weights the others: a pixel of weight 0 contributes no colour.
    std::vector<float> rgbw = {0.8f, 0.4f, 1.0f, 0.1f, 0.9f, 0.0f}, out(3);
    // Two pixels, with channel 2 as weight: (0.8, 0.4, 1.0) and (0.1, 0.9, 0.0). The colours are
    // weighted, so 0.8 and 0.4 come out unchanged, while the weight channel itself averages to
    // 0.5.
    rescaleSumming<float, 3>(out.data(), 1, 1, rgbw.data(), 2, 1, nullptr, false, 2);
    EXPECT_NEAR(out[0], 0.8f, 1e-6);
    EXPECT_NEAR(out[1], 0.4f, 1e-6);
    EXPECT_NEAR(out[2], 0.5f, 1e-6);
}

TEST(Rescale, SameBufferReductions)
{
    Image const src = randomImage(40, 30, 3);
    std::vector<float> buf = src.v;
    // Source and destination share one buffer, so each output block must be read before it is
    // overwritten.
    reduceBoxed<float, 3>(buf.data(), 20, 15, buf.data(), 40, 30, 2, 2, nullptr);
    Image const blocks = referenceBlocks(src, 20, 15, 2, 2);
    for (std::size_t i = 0; i < blocks.v.size(); ++i)
        ASSERT_NEAR(buf[i], blocks.v[i], 1e-6);

    buf = src.v;
    rescaleSumming<float, 3>(buf.data(), 21, 15, buf.data(), 40, 30, nullptr, false, -1);
    Image const area = referenceArea(src, 21, 15);
    for (std::size_t i = 0; i < area.v.size(); ++i)
        ASSERT_NEAR(buf[i], area.v[i], 1e-5);
}

// Records the overall progress at every notification; cancels after a given count.
class RecordingProgress : public ProgressData {
public:
    // A negative cancelAfter never requests cancellation.
    explicit RecordingProgress(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}

    void notify() override
    {
        // The lock guards values against notify calls that arrive at the same time.
        std::lock_guard lock(mutex_);
        values.push_back(advance());
        // cancel is set once the count of notifications reaches cancelAfter_.
        if (cancelAfter_ >= 0 && int(values.size()) >= cancelAfter_)
            cancel = true;
    }

    std::vector<double> values;

private:
    std::mutex mutex_;
    int cancelAfter_;
};

TEST(Rescale, ReportsProgressInOrder)
{
    struct Case {
        int sw, sh, dw, dh;
        std::size_t notifications;
    };
    // Bicubic and block averaging notify once per destination row; summing then bicubic once
    // per row of the intermediate image and once per destination row.
    for (Case k : {Case{40, 30, 30, 20, 20}, Case{40, 30, 20, 15, 15}, Case{40, 30, 21, 15, 15},
                   Case{10, 40, 15, 10, 10 + 10}}) {
        RecordingProgress progress;
        rescaled(randomImage(k.sw, k.sh, 3), k.dw, k.dh, &progress);
        ASSERT_EQ(progress.values.size(), k.notifications) << k.dw << "x" << k.dh;
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        EXPECT_GT(progress.values.front(), 0.0);
        EXPECT_LE(progress.values.back(), 1.0);
    }
}

TEST(Rescale, HonoursCancel)
{
    int const rows = 400;
    for (auto [dw, dh] : {std::pair{60, rows}, std::pair{30, rows / 2}}) {
        RecordingProgress progress(3);
        Image const out = rescaled(randomImage(40, rows, 1), dw, dh, &progress);
        int untouched = 0;
        for (int y = 0; y < dh; ++y)
            untouched += out.v[std::size_t(y) * dw] == -5.0f;
        // Every chunk stops after the row during which it saw the request.
        EXPECT_GE(untouched, dh - 3 - 16) << dw << "x" << dh;
    }

    // Cancelled while summing: the interpolation that would follow is skipped.
    RecordingProgress progress(1);
    // 10x400 -> 15x100 sums first; cancelling at the first notification must leave every output
    // pixel at the sentinel.
    Image const out = rescaled(randomImage(10, 400, 3), 15, 100, &progress);
    for (float v : out.v)
        ASSERT_EQ(v, -5.0f);
}

TEST(ProgressData, StepsAndRangesCombineIntoOneFraction)
{
    // The asserted values pin the step arithmetic: two of four sub-steps give 0.25, one of two
    // within the pushed range adds 0.25, and popping the range completes its step.
    RecordingProgress p;
    p.nextStep(0.5);
    p.setSteps(4);
    p.notify();
    p.notify();
    EXPECT_DOUBLE_EQ(p.values.back(), 0.25);

    p.pushRange(); // the half-done step becomes a range over what is left of it
    p.nextStep(1.0);
    p.setSteps(2);
    p.notify();
    EXPECT_DOUBLE_EQ(p.values.back(), 0.25 + 0.5 * 0.5);
    p.popRange(); // the step that held the range counts as complete
    EXPECT_DOUBLE_EQ(p.overall(), 0.75);

    p.nextStep(0.5); // limited to what is left
    p.setSteps(1);
    p.notify();
    EXPECT_DOUBLE_EQ(p.values.back(), 1.0);

    RecordingProgress off;
    // Disabled progress ignores the range and sub-steps, so a notify reports only the step already
    // reached.
    off.disabled = true;
    off.nextStep(0.5);
    off.pushRange();
    off.setSteps(2);
    off.notify();
    EXPECT_DOUBLE_EQ(off.values.back(), 0.5);
}

} // namespace
} // namespace Pelqa::DataStorage
