#include "engines/classic/filter/ClassicColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace Pelqa;

TEST(ClassicColour, YuvOfKnownColoursInPlaceAndApart)
{
    struct Case {
        float r, g, b, y, u, v;
    };
    Case const cases[] = {
        {255, 255, 255, 255, 0, 0},
        {255, 0, 0, 76.245f, -43.0287f, 127.5f},
        {0, 0, 255, 29.07f, 127.5f, -20.73405f},
        {0, 0, 0, 0, 0, 0},
        {10, 200, 30, 123.81f, -52.9394f, -81.1773f},
    };
    int const n = static_cast<int>(std::size(cases));
    // A 1-pixel-high plane large enough to be split over several workers, cases repeated.
    int const w = 5000 * n;
    std::vector<float> r(w), g(w), b(w);
    for (int i = 0; i < w; ++i) {
        r[i] = cases[i % n].r;
        g[i] = cases[i % n].g;
        b[i] = cases[i % n].b;
    }
    std::vector<float> y(w), u(w), v(w);
    RGBintoYUV(w, 1, r.data(), g.data(), b.data(), y.data(), u.data(), v.data());
    // The filter converts in place: Y over R, U over G, V over B.
    RGBintoYUV(w, 1, r.data(), g.data(), b.data(), r.data(), g.data(), b.data());
    for (int i = 0; i < w; ++i) {
        Case const& c = cases[i % n];
        ASSERT_NEAR(y[i], c.y, 1e-3f) << "case " << i % n;
        ASSERT_NEAR(u[i], c.u, 1e-3f) << "case " << i % n;
        ASSERT_NEAR(v[i], c.v, 1e-3f) << "case " << i % n;
        ASSERT_EQ(r[i], y[i]);
        ASSERT_EQ(g[i], u[i]);
        ASSERT_EQ(b[i], v[i]);
    }
}

TEST(ClassicColour, HsvOfKnownColours)
{
    struct Case {
        int r, g, b;
        float h, s, v;
    };
    Case const cases[] = {
        {255, 255, 0, 60, 100, 100},   // yellow: green wins the red-green tie
        {0, 0, 0, 0, 0, 0},
        {128, 128, 128, 0, 0, 50.196f}, // grey
        {255, 0, 0, 0, 100, 100},
        {0, 255, 0, 120, 100, 100},
        {0, 0, 255, 240, 100, 100},
        {255, 0, 255, 300, 100, 100},  // magenta: blue wins over red
        {0, 255, 255, 180, 100, 100},  // cyan: blue wins over green
        {255, 0, 128, 329.88f, 100, 100},
        {100, 50, 25, 20, 75, 39.2157f},
    };
    for (Case const& c : cases) {
        float h, s, v;
        RGBintoHSV(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_NEAR(h, c.h, 0.01f) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 0.01f) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(v, c.v, 0.01f) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(ClassicColour, RgbOfHsvSectorsGreyAndFullTurn)
{
    struct Case {
        float h, s, v;
        int r, g, b;
    };
    Case const cases[] = {
        {0, 100, 100, 255, 0, 0},
        {360, 100, 100, 255, 0, 0},  // a full turn is sector 0
        {60, 100, 100, 255, 255, 0},
        {120, 100, 100, 0, 255, 0},
        {180, 100, 100, 0, 255, 255},
        {240, 100, 100, 0, 0, 255},
        {300, 100, 100, 255, 0, 255},
        {30, 100, 100, 255, 127, 0},
        {123, 0, 50, 127, 127, 127},  // no saturation: grey whatever the hue
        {-40, 50, 100, 255, 127, 127}, // out-of-turn hue counts as 0
        {200, 0, 100, 255, 255, 255},
    };
    for (Case const& c : cases) {
        int r, g, b;
        HSVintoRGB(&r, &g, &b, c.h, c.s, c.v);
        EXPECT_EQ(r, c.r) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(g, c.g) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(b, c.b) << c.h << "," << c.s << "," << c.v;
    }
}

TEST(ClassicColour, HsvRoundTripLosesAtMostOneLevel)
{
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) {
                float h, s, v;
                RGBintoHSV(r, g, b, &h, &s, &v);
                int rr, gg, bb;
                HSVintoRGB(&rr, &gg, &bb, h, s, v);
                ASSERT_LE(std::abs(rr - r), 1) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(gg - g), 1) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(bb - b), 1) << r << "," << g << "," << b;
            }
}

TEST(ClassicColour, BilinearSampleMatchesTheWeightedCorners)
{
    int const w = 5;
    std::vector<float> plane(w * 4);
    for (int i = 0; i < w * 4; ++i)
        plane[i] = static_cast<float>(i * i % 17);
    struct Case {
        float x, y;
    };
    for (Case c : {Case{0, 0}, Case{3.99f, 2.5f}, Case{1.25f, 0.75f}, Case{2, 1}, Case{0.5f, 2.999f}}) {
        int const ix = static_cast<int>(std::floor(c.x)), iy = static_cast<int>(std::floor(c.y));
        double const fx = c.x - ix, fy = c.y - iy;
        auto at = [&](int x, int y) { return static_cast<double>(plane[y * w + x]); };
        double const want = at(ix, iy) * (1 - fx) * (1 - fy) + at(ix + 1, iy) * fx * (1 - fy) +
                            at(ix, iy + 1) * (1 - fx) * fy + at(ix + 1, iy + 1) * fx * fy;
        EXPECT_NEAR(SampleBilinear(c.x, c.y, w, plane.data()), want, 1e-4) << c.x << "," << c.y;
    }
    // On a pixel centre it is the pixel itself.
    EXPECT_EQ(SampleBilinear(3, 2, w, plane.data()), plane[2 * w + 3]);
}

} // namespace
