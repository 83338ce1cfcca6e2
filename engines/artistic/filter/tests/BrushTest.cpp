#include "engines/artistic/filter/StampBrush.h"
#include "engines/artistic/filter/tests/StrokeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Pelqa::Artistic::Testing::stamp;

constexpr int kSize = 21;

std::vector<float> greyCanvas(float v)
{
    return std::vector<float>(kSize * kSize * 3, v);
}

float const* pixel(std::vector<float> const& c, int x, int y)
{
    return c.data() + 3 * (y * kSize + x);
}

TEST(Brush, WhiteDabLeavesTheCanvasUnchanged)
{
    auto canvas = greyCanvas(0.3f);
    float const white[3] = {1, 1, 1};
    stamp(kSize, kSize, white, canvas.data(), 10.f, 10.f, 1.f, 3.f);
    EXPECT_EQ(canvas, greyCanvas(0.3f));
}

TEST(Brush, BlackDabReplacesTheCentreAndReachesTwiceTheWidth)
{
    auto canvas = greyCanvas(0.5f);
    float const black[3] = {0, 0, 0};
    stamp(kSize, kSize, black, canvas.data(), 10.f, 10.f, 1.f, 2.f);
    EXPECT_EQ(pixel(canvas, 10, 10)[0], 0.f);
    EXPECT_EQ(pixel(canvas, 10, 10)[2], 0.f);
    // Radius (2 - luma) * width = 4: inside at distance 3, untouched at 4.
    EXPECT_LT(pixel(canvas, 13, 10)[1], 0.5f);
    EXPECT_LT(pixel(canvas, 10, 7)[1], 0.5f);
    EXPECT_EQ(pixel(canvas, 14, 10)[1], 0.5f);
    EXPECT_EQ(pixel(canvas, 10, 6)[1], 0.5f);
    EXPECT_EQ(pixel(canvas, 13, 13)[1], 0.5f); // distance 4.24
    // Falls off monotonically from the centre.
    EXPECT_LT(pixel(canvas, 11, 10)[0], pixel(canvas, 12, 10)[0]);
    EXPECT_LT(pixel(canvas, 12, 10)[0], pixel(canvas, 13, 10)[0]);
}

TEST(Brush, DabsAtAndBeyondTheBorderStayInside)
{
    // Run under AddressSanitizer, a write outside the canvas fails this test.
    struct Case {
        float x, y, width;
    };
    Case const cases[] = {{0.f, 0.f, 3.f},     {-2.f, 10.f, 1.f}, {20.9f, 20.9f, 5.f},
                          {-30.f, -30.f, 2.f}, {40.f, 5.f, 1.f},  {10.f, 10.f, 100.f},
                          {10.f, 10.f, 0.f},   {10.f, 10.f, -1.f}};
    float const black[3] = {0, 0, 0};
    for (Case const& c : cases) {
        std::vector<float> canvas(kSize * kSize * 3, 1.f);
        stamp(kSize, kSize, black, canvas.data(), c.x, c.y, 1.f, c.width);
        for (float v : canvas)
            ASSERT_TRUE(std::isfinite(v) && v >= 0.f && v <= 1.f) << c.x << "," << c.y;
    }
    stamp(0, 0, black, nullptr, 0.f, 0.f, 1.f, 2.f);
}

// The dab written plainly, one pixel at a time: the vectorised brush must match it bit for bit.
void referenceDab(int w, int h, float const* colour, float* canvas, float x, float y, float alpha,
                  float width)
{
    double const luma = 0.114 * colour[0] + 0.587 * colour[1] + 0.299 * colour[2];
    float const r = static_cast<float>((2.0 - luma) * width);
    Pelqa::Artistic::DabBox const box = Pelqa::Artistic::dabBoxOf(w, h, r, x, y);
    float const strength = static_cast<float>((1.0 - luma) * alpha);
    float const r2 = r * r;
    for (int py = box.firstRow; py <= box.lastRow; ++py) {
        float const dy = static_cast<float>(py) - y;
        for (int px = box.firstColumn; px <= box.lastColumn; ++px) {
            float const dx = static_cast<float>(px) - x;
            float const d2 = dx * dx + dy * dy;
            if (!(d2 < r2))
                continue;
            float const t = std::sqrt(d2) / r;
            float const t15 = t * std::sqrt(t);
            float const k = strength * ((1.0f - 2.5f * t15) + 1.5f * t15 * t);
            float* c = canvas + 3 * (static_cast<size_t>(py) * w + px);
            for (int i = 0; i < 3; ++i)
                c[i] = colour[i] * k + c[i] * (1.0f - k);
        }
    }
}

TEST(Brush, MatchesThePlainPerPixelFormBitForBit)
{
    // Centres on, between and beyond pixels and borders; radii from under a pixel to wider than
    // the canvas; a canvas whose width is no multiple of four, and one wider than the brush
    // looks at in one go.
    struct Case {
        int w, h;
        float x, y, width, alpha;
        float colour[3];
    };
    Case const cases[] = {
        {37, 23, 10.f, 10.f, 2.f, 1.f, {0.f, 0.f, 0.f}},      {37, 23, 10.37f, 5.81f, 3.3f, 0.4f, {0.2f, 0.5f, 0.7f}},
        {37, 23, 0.2f, 0.7f, 4.1f, 0.8f, {0.1f, 0.1f, 0.3f}}, {37, 23, 36.6f, 22.5f, 2.7f, 0.6f, {0.3f, 0.2f, 0.1f}},
        {37, 23, -1.5f, 11.f, 3.f, 1.f, {0.f, 0.3f, 0.f}},    {37, 23, 38.2f, -0.9f, 2.2f, 1.f, {0.5f, 0.5f, 0.5f}},
        {37, 23, 18.5f, 11.5f, 0.3f, 1.f, {0.f, 0.f, 0.f}},   {37, 23, 18.49f, 11.51f, 40.f, 0.3f, {0.6f, 0.1f, 0.2f}},
        {37, 23, 5.f, 17.25f, 1.7f, 0.9f, {0.05f, 0.9f, 0.4f}}, {37, 23, 30.75f, 3.125f, 6.6f, 0.5f, {0.4f, 0.4f, 0.9f}},
        // Boxes exactly 8, 16 and 17 columns wide (black: the radius is twice the width).
        {37, 23, 10.f, 10.f, 1.5f, 0.8f, {0.f, 0.f, 0.f}},     {37, 23, 10.f, 10.f, 3.5f, 0.8f, {0.f, 0.f, 0.f}},
        {37, 23, 10.f, 10.f, 3.75f, 0.8f, {0.f, 0.f, 0.f}},
        {601, 9, 300.3f, 4.2f, 160.f, 0.7f, {0.1f, 0.2f, 0.1f}}, {601, 9, 598.9f, 8.6f, 9.5f, 1.f, {0.f, 0.f, 0.f}},
    };
    // Both the vector form this processor gets and the baseline one.
    for (bool const baseline : {false, true}) {
        Pelqa::Artistic::useBaselineBrushOnly(baseline);
        for (Case const& c : cases) {
            std::vector<float> expected(static_cast<size_t>(c.w) * c.h * 3);
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = 0.5f + 0.5f * static_cast<float>((i * 7919) % 101) / 101.0f;
            std::vector<float> actual = expected;
            referenceDab(c.w, c.h, c.colour, expected.data(), c.x, c.y, c.alpha, c.width);
            stamp(c.w, c.h, c.colour, actual.data(), c.x, c.y, c.alpha, c.width);
            ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)))
                << "dab at " << c.x << "," << c.y << " width " << c.width << " baseline " << baseline;
        }
    }
    Pelqa::Artistic::useBaselineBrushOnly(false);
}

} // namespace
