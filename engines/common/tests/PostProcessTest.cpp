#include "engines/common/GuidedFilters.h"
#include "engines/common/NoiseTable.h"
#include "engines/common/NoiseTableTesting.h"
#include "engines/common/PostProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Pelqa {
namespace {

TEST(NoiseTable, FixedSeedGivesReproducibleGaussianValues)
{
    NoiseTable& table = NoiseTable::instance();
    NoiseTableTestAccess::fixSeed(42);
    table.grow(100000);
    std::vector<float> const first(table.data(), table.data() + 100000);
    double sum = 0, sum2 = 0;
    for (float v : first) {
        sum += v;
        sum2 += double(v) * v;
    }
    EXPECT_NEAR(sum / first.size(), 0.0, 0.05);
    EXPECT_NEAR(std::sqrt(sum2 / first.size()), 2.0, 0.05);

    // Growing keeps what exists; the same seed draws the same values again.
    table.grow(200000);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), table.data()));
    NoiseTableTestAccess::fixSeed(42);
    table.grow(1000);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 1000, table.data()));
}

// A clip re-rendered with a later build, or on another machine, must keep its grain: a few values
// of the table every process starts with, as the first release with this seed drew them.
TEST(NoiseTable, ShippedSeedKeepsItsGrain)
{
    NoiseTableTestAccess::fixSeed(NoiseTable::kSeed);
    NoiseTable& table = NoiseTable::instance();
    table.grow(3 * 1920 * 1080);
    struct Known {
        std::size_t index;
        float value;
    };
    Known const known[] = {{0, -0x1.3d7d66p-1f}, {1, -0x1.2bcd2cp+0f}, {65536, 0x1.34fe28p+1f},
                           {3 * 1920 * 1080 - 1, 0x1.004cfap+1f}};
    for (Known const& k : known)
        EXPECT_EQ(table.data()[k.index], k.value) << k.index;
}

TEST(NoiseTable, RefusesMoreThanItsReserve)
{
    EXPECT_THROW(NoiseTable::instance().grow(NoiseTable::kCapacity + 1), std::length_error);
    // The largest frame a render request can carry fits.
    EXPECT_GE(NoiseTable::kCapacity, 3 * std::size_t(150568576 / 4));
}

TEST(NoiseTable, ConcurrentGrowersAndReadersSeeStableValues)
{
    NoiseTableTestAccess::fixSeed(7);
    NoiseTable& table = NoiseTable::instance();
    table.grow(1000);
    std::vector<float> const head(table.data(), table.data() + 1000);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t n = 2000; n <= 200000; n += 20000 + 1000 * t) {
                table.grow(n);
                float const* v = table.data();
                for (std::size_t i = 0; i < 1000; ++i)
                    mismatches[t] += v[i] != head[i];
                volatile float last = v[n - 1];
                (void)last;
            }
        });
    for (auto& th : threads)
        th.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);

    // Values drawn piecemeal by racing growers are the values one grower draws at once.
    std::vector<float> const raced(table.data(), table.data() + 200000);
    NoiseTableTestAccess::fixSeed(7);
    table.grow(200000);
    EXPECT_TRUE(std::equal(raced.begin(), raced.end(), table.data()));
}

struct Frame {
    int w, h, stride;
    std::vector<unsigned char> bytes;
    unsigned char* px(int x, int y) { return &bytes[std::size_t(y) * stride + 4 * x]; }
};

Frame makeFrame(int w, int h, int pad, unsigned char a, unsigned char r, unsigned char g,
                unsigned char b)
{
    Frame f{w, h, 4 * w + pad, std::vector<unsigned char>(std::size_t(4 * w + pad) * h, 0xEE)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = f.px(x, y);
            p[0] = a;
            p[1] = r;
            p[2] = g;
            p[3] = b;
        }
    return f;
}

Frame randomDrawing(int w, int h, int pad, unsigned seed)
{
    Frame f = makeFrame(w, h, pad, 0, 0, 0, 0);
    std::mt19937 gen(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                f.px(x, y)[c] = static_cast<unsigned char>(gen() & 0xFF);
    return f;
}

void postProcess(Frame const& src, Frame& dst, PostProcessSettings const& s)
{
    PostProcessFrame({src.w, src.h}, src.bytes.data(), src.stride, dst.bytes.data(), dst.stride, s);
}

TEST(PostProcess, FlatSourceWithoutNoiseOrContrastLeavesDrawingAlone)
{
    Frame const src = makeFrame(31, 17, 8, 200, 90, 140, 60);
    Frame dst = randomDrawing(31, 17, 12, 1);
    Frame const before = dst;
    postProcess(src, dst, {5.0f, 0.1f, 0.0f, 0.0f});
    EXPECT_EQ(dst.bytes, before.bytes); // colours, alpha and row padding alike
}

TEST(PostProcess, LeavesAlphaAndPaddingUntouchedWhatever)
{
    NoiseTableTestAccess::fixSeed(3);
    Frame const src = randomDrawing(23, 29, 4, 2);
    Frame dst = randomDrawing(23, 29, 20, 3);
    Frame const before = dst;
    postProcess(src, dst, {3.0f, 0.05f, 9.0f, 0.2f});
    bool changed = false;
    for (int y = 0; y < dst.h; ++y) {
        for (int x = 0; x < dst.w; ++x) {
            ASSERT_EQ(dst.px(x, y)[0], before.bytes[std::size_t(y) * dst.stride + 4 * x]);
            changed |= std::memcmp(dst.px(x, y), &before.bytes[std::size_t(y) * dst.stride + 4 * x], 4) != 0;
        }
        for (int k = 4 * dst.w; k < dst.stride; ++k)
            ASSERT_EQ(dst.bytes[std::size_t(y) * dst.stride + k], 0xEE);
    }
    EXPECT_TRUE(changed);
}

TEST(PostProcess, ContrastCutsAndStretches)
{
    struct Case {
        float contrast;
        unsigned char in, out;
    };
    // c = contrast * 255; v <= c/2 gives 0, v >= 255 - c/2 gives 255, else
    // (v - c/2) * 255 / (255 - c) truncated.
    Case const cases[] = {{0.0f, 77, 77},   {0.2f, 25, 0},    {0.2f, 26, 0},
                          {0.2f, 100, 93},  {0.2f, 230, 255}, {1.0f, 127, 0},
                          {1.0f, 128, 255}, {0.5f, 64, 0},  {0.5f, 66, 4}};
    for (Case c : cases) {
        Frame const src = makeFrame(4, 4, 0, 255, 50, 50, 50);
        Frame dst = makeFrame(4, 4, 0, 9, c.in, c.in, c.in);
        postProcess(src, dst, {2.0f, 0.1f, 0.0f, c.contrast});
        EXPECT_EQ(dst.px(2, 2)[1], c.out) << "contrast " << c.contrast << " in " << int(c.in);
        EXPECT_EQ(dst.px(2, 2)[0], 9);
    }
}

TEST(PostProcess, DarkDetailDarkensAndGrainRepeatsPerSize)
{
    // A dark dot on a bright flat source darkens the white drawing around that spot only.
    Frame src = makeFrame(40, 30, 0, 255, 220, 220, 220);
    for (int y = 14; y < 16; ++y)
        for (int x = 19; x < 21; ++x)
            std::fill_n(src.px(x, y) + 1, 3, 20);
    Frame dst = makeFrame(40, 30, 0, 255, 255, 255, 255);
    postProcess(src, dst, {4.0f, 0.1f, 0.0f, 0.0f});
    EXPECT_LT(dst.px(19, 14)[1], 128);
    EXPECT_EQ(dst.px(2, 2)[1], 255);

    // Same size, same grain: two frames get identical results, and grain does change them.
    NoiseTableTestAccess::fixSeed(5);
    Frame a = makeFrame(40, 30, 0, 255, 200, 200, 200), b = a;
    postProcess(src, a, {4.0f, 0.1f, 20.0f, 0.0f});
    postProcess(src, b, {4.0f, 0.1f, 20.0f, 0.0f});
    EXPECT_EQ(a.bytes, b.bytes);
    Frame plain = makeFrame(40, 30, 0, 255, 200, 200, 200);
    postProcess(src, plain, {4.0f, 0.1f, 0.0f, 0.0f});
    EXPECT_NE(a.bytes, plain.bytes);
}

// The frame is made in two fused passes over the three channels; it must be what the blocks give
// one after the other: FastSmartBluringMono per channel, then the combine pixel by pixel as the
// shading is defined. Frames shorter than two bands so that both split their rows alike.
TEST(PostProcess, FusedPassesEqualTheBlocksOneAfterTheOther)
{
    NoiseTableTestAccess::fixSeed(11);
    struct Case {
        int w, h;
        PostProcessSettings settings;
    };
    Case const cases[] = {{97, 15, {5.0f, 0.1f, 12.0f, 0.2f}},
                          {61, 13, {3.0f, 0.05f, 0.0f, 0.0f}},
                          {6, 15, {2.0f, 0.3f, 30.0f, 0.9f}},
                          {40, 9, {40.0f, 0.1f, 8.0f, 0.1f}}};   // radius beyond the frame
    for (Case const& c : cases) {
        Frame const src = randomDrawing(c.w, c.h, 8, unsigned(c.w));
        Frame dst = randomDrawing(c.w, c.h, 4, unsigned(c.h));
        Frame expected = dst;
        std::size_t const n = std::size_t(c.w) * c.h;
        std::vector<float> blurred[3];
        std::vector<float> t1(n), t2(n);
        for (int ch = 0; ch < 3; ++ch) {
            blurred[ch].resize(n);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    blurred[ch][std::size_t(y) * c.w + x] = src.bytes[std::size_t(y) * src.stride + 4 * x + 1 + ch];
            FastSmartBluringMono(c.w, c.h, int(c.settings.blurRadius), c.settings.epsRoot, blurred[ch].data(),
                                 blurred[ch].data(), t1.data(), t2.data(), nullptr);
        }
        NoiseTable::instance().grow(3 * n);
        float const* noise = NoiseTable::instance().data();
        float const cut = c.settings.contrast * 255.0f;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                std::size_t const i = std::size_t(y) * c.w + x;
                unsigned char const* s = &src.bytes[std::size_t(y) * src.stride + 4 * x];
                float q = 0.0f;
                for (int ch = 0; ch < 3; ++ch) {
                    float b = blurred[ch][i];
                    if (c.settings.noise > 0.0f)
                        b += noise[3 * i + ch] * c.settings.noise;
                    b = std::clamp(b, 0.0f, 255.0f);
                    q += b > s[1 + ch] ? 255.0f * s[1 + ch] / b : 255.0f;
                }
                float const m = q / 3.0f;
                for (int ch = 1; ch <= 3; ++ch) {
                    unsigned char& d = expected.px(x, y)[ch];
                    float const v = std::clamp(m * d / 255.0f, 0.0f, 255.0f);
                    d = v <= cut / 2.0f            ? 0
                        : v >= 255.0f - cut / 2.0f ? 255
                                                   : static_cast<unsigned char>(std::clamp(
                                                         (v - cut / 2.0f) * 255.0f / (255.0f - cut), 0.0f, 255.0f));
                }
            }
        postProcess(src, dst, c.settings);
        EXPECT_EQ(dst.bytes, expected.bytes) << c.w << "x" << c.h;
    }
}

TEST(PostProcess, NoGrainLeavesTheTableAlone)
{
    NoiseTableTestAccess::fixSeed(1);
    Frame const src = randomDrawing(16, 16, 0, 4);
    Frame dst = randomDrawing(16, 16, 0, 5);
    postProcess(src, dst, {2.0f, 0.1f, 0.0f, 0.1f});
    EXPECT_EQ(NoiseTable::instance().size(), 0u);
}

TEST(PostProcess, ConcurrentFramesMatchSequentialOnes)
{
    // Render threads share the pool and the noise table; a larger frame grows the table while
    // a smaller one reads it.
    NoiseTableTestAccess::fixSeed(9);
    PostProcessSettings const settings{3.0f, 0.1f, 6.0f, 0.1f};
    std::vector<std::pair<int, int>> const sizes = {{64, 48}, {160, 120}, {33, 17}, {200, 150}};
    std::vector<Frame> sources, expected;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        sources.push_back(randomDrawing(sizes[k].first, sizes[k].second, 4, 20 + unsigned(k)));
        expected.push_back(randomDrawing(sizes[k].first, sizes[k].second, 0, 40 + unsigned(k)));
    }
    std::vector<Frame> concurrent = expected;
    for (std::size_t k = 0; k < sizes.size(); ++k)
        postProcess(sources[k], expected[k], settings);

    // Value k of the table is the k-th draw whichever thread grows it, so an emptied table
    // with the same seed must give the same frames.
    NoiseTableTestAccess::fixSeed(9);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < sizes.size(); ++k)
        threads.emplace_back([&, k] { postProcess(sources[k], concurrent[k], settings); });
    for (auto& t : threads)
        t.join();
    for (std::size_t k = 0; k < sizes.size(); ++k)
        EXPECT_EQ(concurrent[k].bytes, expected[k].bytes) << "frame " << k;
}

TEST(PostProcess, ShadingInTwoHalvesNeedsTheSourceOfItsSize)
{
    Frame const src = randomDrawing(29, 13, 4, 5);
    PostProcessSettings const s{6.0f, 0.1f, 3.0f, 0.2f};
    Frame whole = randomDrawing(29, 13, 0, 6);
    Frame halves = whole;
    Frame const drawing = whole;
    postProcess(src, whole, s);
    PostProcessSource source;
    // Nothing prepared yet: nothing to shade with.
    source.apply({29, 13}, src.bytes.data(), src.stride, halves.bytes.data(), halves.stride, s);
    EXPECT_EQ(halves.bytes, drawing.bytes);
    source.prepare({29, 13}, src.bytes.data(), src.stride, s);
    // Another size than the one prepared is left alone too.
    source.apply({28, 13}, src.bytes.data(), src.stride, halves.bytes.data(), halves.stride, s);
    EXPECT_EQ(halves.bytes, drawing.bytes);
    source.apply({29, 13}, src.bytes.data(), src.stride, halves.bytes.data(), halves.stride, s);
    EXPECT_EQ(halves.bytes, whole.bytes);
}

TEST(PostProcess, TinyAndEmptyFrames)
{
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}}) {
        // Radii far beyond the frame, not a number, or negative.
        for (float radius : {30.0f, 1e30f, NAN, -4.0f}) {
            Frame const src = randomDrawing(w, h, 0, 6);
            Frame dst = randomDrawing(w, h, 0, 7);
            Frame const before = dst;
            postProcess(src, dst, {radius, 0.1f, 5.0f, 0.3f});
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.px(x, y)[0], before.bytes[std::size_t(y) * dst.stride + 4 * x]);
        }
    }
    PostProcessTimings t;
    PostProcessFrame({0, 0}, nullptr, 0, nullptr, 0, {}, &t);
    EXPECT_EQ(t.combine.count(), 0);
}

} // namespace
} // namespace Pelqa
