#include "engines/artistic/filter/StampBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Pelqa::StampBrush;

constexpr int kSize = 21;

std::vector<float> greyCanvas(float v)
{
    return std::vector<float>(kSize * kSize * 3, v);
}

float const* pixel(std::vector<float> const& c, int x, int y)
{
    return c.data() + 3 * (y * kSize + x);
}

TEST(StampBrush, WhiteDabLeavesTheCanvasUnchanged)
{
    auto canvas = greyCanvas(0.3f);
    float const white[3] = {1, 1, 1};
    StampBrush(kSize, kSize, white, canvas.data(), 10.f, 10.f, 1.f, 3.f);
    EXPECT_EQ(canvas, greyCanvas(0.3f));
}

TEST(StampBrush, BlackDabReplacesTheCentreAndReachesTwiceTheWidth)
{
    auto canvas = greyCanvas(0.5f);
    float const black[3] = {0, 0, 0};
    StampBrush(kSize, kSize, black, canvas.data(), 10.f, 10.f, 1.f, 2.f);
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

TEST(StampBrush, DabsAtAndBeyondTheBorderStayInside)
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
        StampBrush(kSize, kSize, black, canvas.data(), c.x, c.y, 1.f, c.width);
        for (float v : canvas)
            ASSERT_TRUE(std::isfinite(v) && v >= 0.f && v <= 1.f) << c.x << "," << c.y;
    }
    StampBrush(0, 0, black, nullptr, 0.f, 0.f, 1.f, 2.f);
}

} // namespace
