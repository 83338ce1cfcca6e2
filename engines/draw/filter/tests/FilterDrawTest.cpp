// FilterDraw as a whole: what the output must be whatever the strokes, and frames of every size.

#include "engines/draw/filter/DrawOutput.h"
#include "engines/draw/filter/tests/DrawTestFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace Pelqa::DrawTest {
namespace {

void expectSourceAlpha(Frame const& src, Frame const& out, char const* what)
{
    for (size_t i = 0; i < src.pixels.size(); i += 4)
        ASSERT_EQ(out.pixels[i], src.pixels[i]) << what << " pixel " << i / 4;
}

TEST(FilterDraw, WithoutStrokesBlackAndWhiteIsPaperWhiteWithTheSourceAlpha)
{
    Frame const src = texturedFrame(64, 48);
    Frame const out = draw(src, noStrokes(true));
    expectSourceAlpha(src, out, "b&w");
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        ASSERT_EQ(out.pixels[i + 1], 255);
        ASSERT_EQ(out.pixels[i + 2], 255);
        ASSERT_EQ(out.pixels[i + 3], 255);
    }
}

// sRGB byte of the colour with lightness 100 and the chroma of (r, g, b), in doubles.
std::vector<int> paperOfColour(int r, int g, int b)
{
    auto lin = [](double v) { return v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92; };
    double const R = lin(r / 255.0), G = lin(g / 255.0), B = lin(b / 255.0);
    double const X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    double const Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    double const Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    double const a = 500 * (f(X) - f(Y)), bb = 200 * (f(Y) - f(Z));
    double const fy = (100.0 + 16) / 116, fx = fy + a / 500, fz = fy - bb / 200;
    auto inv = [](double t) { return t * t * t > 0.008856 ? t * t * t : (t - 16.0 / 116) / 7.787; };
    double const x = 0.95047 * inv(fx), y = inv(fy), z = 1.08883 * inv(fz);
    double const rgb[3] = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                           0.0557 * x - 0.2040 * y + 1.0570 * z};
    std::vector<int> out;
    for (double v : rgb) {
        double const s = v > 0.0031308 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v;
        out.push_back(int(std::lround(std::clamp(s * 255, 0.0, 255.0))));
    }
    return out;
}

TEST(FilterDraw, WithoutStrokesColourIsLightness100WithTheFramesOwnChroma)
{
    struct Case {
        int r, g, b;
    };
    for (Case const c : {Case{128, 128, 128}, Case{200, 80, 40}, Case{30, 90, 200}}) {
        Frame const src = flatFrame(33, 21, c.r, c.g, c.b);
        Frame const out = draw(src, noStrokes(false));
        expectSourceAlpha(src, out, "colour");
        std::vector<int> const paper = paperOfColour(c.r, c.g, c.b);
        for (size_t i = 0; i < out.pixels.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(out.pixels[i + 1 + k], paper[k], 1) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(FilterDraw, GreyOutputClampsADarknessBeyondRefineToBlack)
{
    // refine 0.4: C = 0 is white, C = refine/2 mid grey (127.5 rounds up), C >= refine black.
    float const C[5] = {0.0f, 0.2f, 0.4f, 0.8f, 5.0f};
    unsigned char src[20] = {};
    for (int i = 0; i < 5; ++i)
        src[4 * i] = static_cast<unsigned char>(10 * i + 1);
    unsigned char dst[20] = {};
    Draw::writeGreyFrame(5, 1, src, 20, dst, 20, C, 0.4f);
    int const expected[5] = {255, 128, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dst[4 * i], src[4 * i]);
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(dst[4 * i + k], expected[i]) << "C " << C[i];
    }
}

TEST(FilterDraw, DestinationAlphaIsTheSourceAlphaInEveryMode)
{
    Frame const src = texturedFrame(120, 90);
    for (bool blackWhite : {true, false}) {
        for (bool post : {true, false}) {
            GrafelDraw_paramsCalc c;
            c.blackWhite = blackWhite;
            c.postProcessing = post;
            Frame const out = draw(src, c);
            expectSourceAlpha(src, out, blackWhite ? "b&w" : "colour");
        }
    }
}

TEST(FilterDraw, DrawsStrokesDarkerThanPaper)
{
    GrafelDraw_paramsCalc c;
    c.postProcessing = false;
    Frame const out = draw(texturedFrame(240, 180), c);
    int dark = 0;
    for (size_t i = 0; i < out.pixels.size(); i += 4)
        dark += out.pixels[i + 1] < 200;
    EXPECT_GT(dark, 200);
}

// Records at the ends of what the renderer can produce.
std::vector<GrafelDraw_paramsCalc> extremeRecords()
{
    GrafelDraw_paramsCalc most;
    most.refine = 0.1f;
    most.strokeWidth = 2.0f;
    most.simpleCount = most.complexCount = 10000;
    most.shadingCount = 2000;
    most.simpleMinLength = 0.0f;
    most.simpleTone = most.shadingTone = 1.0f;
    most.dispersion = 0.5f;
    most.postBlur = 50.0f;
    most.postNoise = 50.0f;
    most.postContrast = 1.0f;
    GrafelDraw_paramsCalc least;
    least.blackWhite = false;
    least.refine = 1.0f;
    least.strokeWidth = 0.1f;
    least.simpleMinLength = 200.0f;
    least.simpleTone = least.shadingTone = 0.0f;
    least.dispersion = 0.0f;
    least.postBlur = 5.0f;
    least.postNoise = 0.0f;
    least.postContrast = 0.0f;
    return {most, least, GrafelDraw_paramsCalc{}};
}

TEST(FilterDraw, DegenerateFramesDrawSafelyAtExtremeValues)
{
    struct Size {
        int w, h;
    };
    for (Size const s : {Size{0, 0}, Size{0, 5}, Size{1, 1}, Size{1, 300}, Size{300, 1}, Size{2, 2}, Size{3, 4},
                         Size{5, 3}, Size{4, 40}}) {
        Frame const src = texturedFrame(s.w, s.h);
        for (GrafelDraw_paramsCalc const& c : extremeRecords()) {
            Frame const out = draw(src, c);
            expectSourceAlpha(src, out, "degenerate");
        }
    }
    // A 3 x 4 frame has no room for a stroke (M = 0): the empty canvas comes out.
    GrafelDraw_paramsCalc c;
    c.postProcessing = false;
    Frame const out = draw(texturedFrame(3, 4), c);
    for (size_t i = 0; i < out.pixels.size(); i += 4)
        ASSERT_EQ(out.pixels[i + 1], 255);
}

TEST(FilterDraw, FourFramesAtOnce)
{
    // Side by side on render threads of their own, sharing the pool (ThreadSanitizer checks the
    // shared canvas updates and the frames' generators).
    Frame const src = texturedFrame(200, 150);
    std::vector<Frame> outs(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            GrafelDraw_paramsCalc c;
            c.blackWhite = i % 2 == 0;
            outs[i] = draw(src, c);
        });
    for (std::thread& t : threads)
        t.join();
    for (Frame const& out : outs)
        expectSourceAlpha(src, out, "concurrent");
}

} // namespace
} // namespace Pelqa::DrawTest
