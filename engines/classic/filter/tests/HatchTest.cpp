/*
 * Tests for the hatching filter. MakeCanvas turns a grey plane into a tone target,
 * PaintHatchStroke stamps one stroke into canvas, deficit and chroma planes, hatchDirections picks
 * a step vector for each start, strokeStarts picks start pixels for a frame, and drawHatchChunk
 * runs stroke passes over a HatchFrame. Several tests compare the filter with double-precision
 * references written here (referenceCanvas, referenceStroke) within stated tolerances. Planes and
 * StrokeFixture build the planes, and StrokeFixture wires pointers to its own vectors into its
 * HatchFrame.
 */
#include "engines/classic/filter/HatchCanvas.h"
#include "engines/classic/filter/HatchStrokes.h"
#include "engines/classic/filter/tests/ClassicTestFrames.h"
#include "engines/classic/filter/StrokeStarts.h"
#include "engines/common/ProgressData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Pelqa;
using namespace Pelqa::Classic;

// ---- tone target ----

TEST(HatchCanvas, FlatGreysGiveTheToneTheThresholdPromises)
{
    // Narrow kernels: the 2-D gains 64 and 1.5625 make r = 0.97559 * I / (I + 0.0039).
    struct Case {
        // grey is the flat input value, tone the value every output pixel must reach, and
        // tolerance the allowed difference.
        float grey, tone, tolerance;
    };
    // A flat plane maps every pixel to the same value, so each case checks one point of the
    // grey-to-tone curve. 255 and 250 both saturate at white, 12 and 0 both give black, and the
    // mid greys may differ by up to 2.
    Case const cases[] = {{255, 255, 0}, {250, 255, 0}, {100, 219, 2},
                          {30, 97, 2},   {12, 0, 0},    {0, 0, 0}};
    // Odd, small sizes are enough because a flat plane has no structure for borders to disturb.
    int const w = 23, h = 17;
    for (Case const& c : cases) {
        std::vector<float> image(w * h, c.grey), s1(w * h), s2(w * h);
        HatchKernelWidths const k = hatchKernelWidths(0.25f, 1.0f);
        // s1 and s2 are scratch planes of the image's size. The result is written back into image,
        // which the loop below reads.
        MakeCanvas(k.narrow, k.wide, kCanvasCentre, kCanvasBelow, kCanvasAbove, w, h, image.data(),
                   s1.data(), s2.data());
        for (float v : image)
            ASSERT_NEAR(v, c.tone, c.tolerance) << "grey " << c.grey;
    }
}

// The tone target computed the long way: 2-D kernels, clamped borders, double precision.
std::vector<double> referenceCanvas(float narrow, float wide, int w, int h, std::vector<float> const& in)
{
    // Each tap is the Gaussian integrated over one pixel's unit interval, as the difference of two
    // erf values, times gain. Only offsets -5 to 5 are kept.
    auto taps = [](double s, double gain) {
        std::vector<double> k(11);
        for (int x = -5; x <= 5; ++x)
            k[x + 5] = gain * 0.5 * (std::erf((x + 0.5) / (s * std::sqrt(2.0))) -
                                     std::erf((x - 0.5) / (s * std::sqrt(2.0))));
        return k;
    };
    // The 2-D kernel is the outer product of these taps, so the gains square: 8 * 8 = 64 and 1.25
    // * 1.25 = 1.5625, which are the gains in the first test's comment.
    std::vector<double> const k1 = taps(narrow, 8), k2 = taps(wide, 1.25);
    std::vector<double> out(in.size());
    // Same threshold constants that the tests pass to MakeCanvas.
    double const c = kCanvasCentre, lo = kCanvasBelow, hi = kCanvasAbove;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double gn = 0, gw = 0;
            for (int j = -5; j <= 5; ++j)
                for (int i = -5; i <= 5; ++i) {
                    // Clamped borders: a tap that falls outside the plane reads the nearest edge
                    // pixel. For example, x = 0 with i = -5 reads column 0.
                    double const v = in[std::clamp(y + j, 0, h - 1) * w + std::clamp(x + i, 0, w - 1)];
                    gn += k1[j + 5] * k1[i + 5] * v;
                    gw += k2[j + 5] * k2[i + 5] * v;
                }
            // The band-pass response is the narrow blur minus the wide blur, divided by the narrow
            // blur plus 0.25.
            double const r = (gn - gw) / (gn + 0.25);
            // t runs from 0 at r = c - lo to 1 at r = c + hi, since (c + hi - c + lo) / (lo + hi)
            // = 1.
            double const t = (r - (c - lo)) / (lo + hi);
            // Below the band the tone is 0 and above it 255. Between them the tone is 255 * t
            // squared, which meets both ends without a jump.
            out[y * w + x] = r <= c - lo ? 0 : r >= c + hi ? 255 : 255 * t * t;
        }
    return out;
}

// Random light and dark blotches on planes down to 1x1, with thicknesses and scales that vary the
// kernel widths.
TEST(HatchCanvas, MatchesTheTwoDimensionalReferenceOnSmallPlanes)
{
    struct Case {
        int w, h;
        float thickness, scale;
    };
    for (Case const c : {Case{1, 1, 1, 1}, Case{7, 1, 1.75f, 1}, Case{1, 9, 0.8f, 2}, Case{31, 24, 1.0f, 3},
                         Case{12, 40, 0.25f, 1}}) {
        // The seed is derived from the plane size, so each case draws the same image on every run.
        std::mt19937 gen(c.w * 100 + c.h);
        std::uniform_real_distribution<float> dist(0, 255);
        std::vector<float> image(c.w * c.h);
        for (float& v : image)
            v = dist(gen) > 128 ? 250 : dist(gen) * 0.2f; // light and dark blotches
        // Copied before the call because MakeCanvas overwrites image.
        std::vector<float> const input = image;
        std::vector<float> s1(image.size()), s2(image.size());
        HatchKernelWidths const k = hatchKernelWidths(c.thickness, c.scale);
        MakeCanvas(k.narrow, k.wide, kCanvasCentre, kCanvasBelow, kCanvasAbove, c.w, c.h,
                   image.data(), s1.data(), s2.data());
        std::vector<double> const want = referenceCanvas(k.narrow, k.wide, c.w, c.h, input);
        // Counts pixels that are more than one grey level away from the reference. Up to size / 50
        // are allowed: 14 of the 744 pixels at 31x24, and none at 1x1.
        int far = 0;
        for (size_t i = 0; i < image.size(); ++i)
            far += std::fabs(image[i] - want[i]) > 1.0;
        // The threshold band is 0.0003 wide: only values inside it may feel rounding.
        EXPECT_LE(far, static_cast<int>(image.size() / 50)) << c.w << "x" << c.h;
    }
}

// A narrow width above the wide one, or a narrow width that is not a number, must leave the plane
// exactly as it was.
TEST(HatchCanvas, NarrowWiderThanWideLeavesTheImage)
{
    std::vector<float> image{10, 20, 30, 40}, s1(4), s2(4);
    MakeCanvas(2.0f, 1.0f, kCanvasCentre, kCanvasBelow, kCanvasAbove, 2, 2, image.data(), s1.data(), s2.data());
    EXPECT_EQ(image, (std::vector<float>{10, 20, 30, 40}));
    MakeCanvas(NAN, 1.0f, kCanvasCentre, kCanvasBelow, kCanvasAbove, 2, 2, image.data(), s1.data(), s2.data());
    EXPECT_EQ(image, (std::vector<float>{10, 20, 30, 40}));
}

// ---- one stroke ----

struct Planes {
    int w, h;
    std::vector<float> canvas, tone, deficit, cu, cv;
    // The canvas starts white, tone cycles through 0, 30, ..., 180 with i % 7, and deficit starts
    // as canvas minus tone. cu (0 to 4) and cv (0 to -2) vary, so the pull of chroma toward the
    // stroke's u and v shows at every pixel.
    Planes(int w_, int h_) : w(w_), h(h_), canvas(w * h, 255), tone(w * h), deficit(w * h), cu(w * h), cv(w * h)
    {
        for (int i = 0; i < w * h; ++i) {
            tone[i] = static_cast<float>(i % 7 * 30);
            deficit[i] = canvas[i] - tone[i];
            cu[i] = static_cast<float>(i % 5);
            cv[i] = -static_cast<float>(i % 3);
        }
    }
};

// The pencil profile stamped pixel by pixel, straight from its definition, in double.
void referenceStroke(Planes& p, double half, double dark, double x1, double y1, double x2, double y2,
                     double len, double u, double v)
{
    // Samples along the segment are spaced 1 / len apart in the parameter, about one pixel apart.
    // end adds half a step so that s = 1 is included despite rounding: len = 10 gives 11 centres,
    // k = 0 to 10.
    double const step = 1 / len, end = 1 + step * 0.5;
    for (int k = 0; k * step < end; ++k) {
        double const s = k * step;
        double const px = x1 + s * (x2 - x1), py = y1 + s * (y2 - y1);
        double w = half;
        // Strokes of 10 pixels or more taper. q goes from 0 at either end to 0.5 in the middle.
        if (len >= 10) {
            double const q = 0.5 - std::fabs(0.5 - s / end);
            // In the middle w = half / 0.85, about 1.18 * half. At the ends w = 0.25 * half /
            // 0.85, about 0.29 * half.
            w = (std::pow(2 * q, 0.25) * 0.75 + 0.25) * half / 0.85;
        }
        // A box of pixels around the sample centre, one pixel wider on the high side to catch the
        // truncation of int().
        for (int yy = std::max(0, int(py - w)); yy <= std::min(p.h - 1, int(py + w) + 1); ++yy)
            for (int xx = std::max(0, int(px - w)); xx <= std::min(p.w - 1, int(px + w) + 1); ++xx) {
                // Perpendicular distance from the pixel to the whole line through both end points
                // (cross product over length), not the distance to the sample centre.
                double const D = std::fabs((xx - x1) * (y2 - y1) - (yy - y1) * (x2 - x1)) / len;
                if (D >= w)
                    continue;
                // A smooth falloff from 1 at D = 0 to 0 at D = w. At u = 0.5 it gives (1 - 3) *
                // 0.25 + 1 = 0.5.
                double const uu = D / w, kk = (2 * uu - 3) * uu * uu + 1;
                int const i = yy * p.w + xx;
                // Every sample whose box holds the pixel darkens it again, so overlapping samples
                // add up along the stroke.
                p.canvas[i] -= float(kk * dark);
                // Chroma moves toward (u, v) by the fraction kk. At kk = 1 it takes the stroke's
                // value outright.
                p.cu[i] += float((u - p.cu[i]) * kk);
                p.cv[i] += float((v - p.cv[i]) * kk);
                // deficit is kept equal to canvas minus tone after every stamp.
                p.deficit[i] = p.canvas[i] - p.tone[i];
            }
    }
}

TEST(PaintHatchStroke, MatchesThePixelByPixelProfile)
{
    struct Case {
        float half, dark, x1, y1, x2, y2;
    };
    Case const cases[] = {
        {2.0f, 1.7f, 3, 4, 9, 6},        // short: one width all along
        {1.5f, 0.5f, 2, 3, 25, 14},      // 10 pixels or more: tapered ends
        {3.0f, 2.0f, -2, 1, 6, -1},      // runs off the top-left corner
        {0.3f, 1.0f, 10.5f, 2, 10.5f, 15}, // thin and vertical
        {2.5f, 1.0f, 27, 16, 22, 12},    // ends in the bottom-right corner (or past it)
        {1.0f, 3.0f, 2, 8, 30, 8},       // along a row, across the whole plane
    };
    // Widths that are and are not a whole number of the painter's pixel groups, and one
    // narrower than a group: the last columns and narrow planes take another path.
    for (int const width : {28, 31, 3}) {
        for (Case const& c : cases) {
            // The length passed in is the Euclidean length of the segment, the same value both
            // painters use.
            float const len = std::hypot(c.x2 - c.x1, c.y2 - c.y1);
            Planes got(width, 17), want(width, 17);
            PaintHatchStroke(got.w, got.h, got.canvas.data(), got.tone.data(), got.deficit.data(),
                             got.cu.data(), got.cv.data(), c.half, c.dark, c.x1, c.y1, c.x2, c.y2, len, 40, -20);
            // The stroke's chroma (40, -20) is passed to both painters, so the cu and cv
            // comparisons test the blend.
            referenceStroke(want, c.half, c.dark, c.x1, c.y1, c.x2, c.y2, len, 40, -20);
            for (int i = 0; i < got.w * got.h; ++i) {
                // A tolerance of 1e-3 leaves room only for float-against-double rounding.
                ASSERT_NEAR(got.canvas[i], want.canvas[i], 1e-3)
                    << width << " wide, from " << c.x1 << "," << c.y1 << " pixel " << i;
                ASSERT_NEAR(got.deficit[i], want.deficit[i], 1e-3) << width << " wide, pixel " << i;
                ASSERT_NEAR(got.cu[i], want.cu[i], 1e-3) << width << " wide, pixel " << i;
                ASSERT_NEAR(got.cv[i], want.cv[i], 1e-3) << width << " wide, pixel " << i;
            }
        }
    }
}

TEST(PaintHatchStroke, OptionalPlanesAndDegenerateStrokes)
{
    Planes p(16, 9);
    // Without deficit and chroma only the canvas changes.
    PaintHatchStroke(p.w, p.h, p.canvas.data(), nullptr, nullptr, nullptr, nullptr, 2, 1, 2, 2, 12, 6, 10.77f, 5, 5);
    Planes const untouched(16, 9);
    EXPECT_NE(p.canvas, untouched.canvas);
    // Planes(16, 9) is deterministic, so a second instance serves as the never-painted state.
    EXPECT_EQ(p.deficit, untouched.deficit);
    EXPECT_EQ(p.cu, untouched.cu);
    // Nothing to paint: no width, no darkness, no length, a length or point that is not a number.
    struct Case {
        float half, dark, len, x1;
    };
    // Each case breaks one input: half-width zero or negative, darkness zero, length zero or NaN,
    // or start x NaN.
    for (Case c : {Case{0, 1, 5, 1}, Case{-1, 1, 5, 1}, Case{2, 0, 5, 1}, Case{2, 1, 0, 1}, Case{2, 1, NAN, 1},
                   Case{2, 1, 5, NAN}}) {
        Planes q(16, 9);
        PaintHatchStroke(q.w, q.h, q.canvas.data(), q.tone.data(), q.deficit.data(), q.cu.data(), q.cv.data(),
                         c.half, c.dark, c.x1, 2, 6, 5, c.len, 5, 5);
        // Every degenerate stroke must leave the canvas exactly white.
        EXPECT_EQ(q.canvas, untouched.canvas) << c.half << " " << c.dark << " " << c.len;
    }
}

// ---- directions ----

TEST(HatchDirections, HatchingAngleOnFlatAreasEdgeDirectionOnStrongEdges)
{
    int const w = 20, h = 12;
    // A vertical edge at x = 10: gx strong there, gy zero.
    std::vector<float> gx(w * h, 0), gy(w * h, 0), mag(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 9; x <= 11; ++x) {
            gx[y * w + x] = 40;
            mag[y * w + x] = 40;
        }
    // Starts at (3,2) on flat ground, at (10,5) inside the edge band, and at the first and last
    // pixels of the plane.
    std::vector<int32_t> starts{2 * w + 3, 5 * w + 10, 0, w * h - 1};
    std::vector<float> dx(4), dy(4);
    // A hatching angle of 135 degrees, in radians.
    float const theta = (45 + 90) * 3.1415927f / 180;
    // The 6.0 is the threshold the test comments call accuracy. On flat pixels the result is a
    // step of length 0.5 along theta.
    hatchDirections(w, h, gx.data(), gy.data(), mag.data(), 6.0f, theta, starts.data(), 4, dx.data(), dy.data());
    for (int k : {0, 2, 3}) {
        EXPECT_NEAR(dx[k], 0.5f * std::cos(theta), 1e-6) << k;
        EXPECT_NEAR(dy[k], 0.5f * std::sin(theta), 1e-6) << k;
    }
    // Along the edge: vertical.
    EXPECT_NEAR(dx[1], 0.0f, 1e-6);
    EXPECT_NEAR(std::fabs(dy[1]), 0.5f, 1e-6);
    // An accuracy above half the magnitude keeps the hatching angle.
    hatchDirections(w, h, gx.data(), gy.data(), mag.data(), 20.0f, theta, starts.data(), 4, dx.data(), dy.data());
    EXPECT_NEAR(dx[1], 0.5f * std::cos(theta), 1e-6);
}

// ---- start pixels ----

TEST(StrokeStarts, GradeKeepsItsShareInPlaceAndShiftsTheRest)
{
    // 4321 is not a multiple of the stroke count, so shifted starts wrap unevenly.
    int32_t const count = 1000;
    int64_t const pixels = 4321;
    struct Case {
        float grade;
        int64_t frame;
        int32_t kept; // strokes at the same pixel as in frame 0
    };
    // kept is the share grade * count that stays in place. Frame 4321 * 5 is a whole number of
    // plane lengths, so its shift is 0 and every stroke matches frame 0 even at grade 0.
    Case const cases[] = {{1.0f, 17, count}, {0.0f, 17, 0}, {0.25f, 17, 250}, {0.5f, -3, 500},
                          {0.0f, INT64_MAX, 0}, {0.0f, 4321 * 5, count}};
    std::vector<int32_t> base(count);
    strokeStarts(count, pixels, 1.0f, 0, base.data());
    for (int32_t v : base)
        ASSERT_TRUE(v >= 0 && v < pixels);
    for (Case const& c : cases) {
        std::vector<int32_t> got(count);
        strokeStarts(count, pixels, c.grade, c.frame, got.data());
        // Shift is the frame taken modulo the pixel count and made non-negative. Frame -3 gives
        // ((-3) + 4321) % 4321 = 4318.
        int64_t const shift = ((c.frame % pixels) + pixels) % pixels;
        for (int32_t k = 0; k < count; ++k) {
            ASSERT_TRUE(got[k] >= 0 && got[k] < pixels) << "stroke " << k;
            // The first kept strokes keep their frame-0 pixel, and the rest move by shift,
            // wrapping at the plane's end.
            int64_t const want = k < c.kept ? base[k] : (base[k] + shift) % pixels;
            ASSERT_EQ(got[k], want) << "grade " << c.grade << " frame " << c.frame << " stroke " << k;
        }
    }
    // The same call gives the same starts: the generator belongs to the call.
    std::vector<int32_t> again(count);
    strokeStarts(count, pixels, 1.0f, 0, again.data());
    EXPECT_EQ(again, base);
}

// ---- stroke passes ----

struct StrokeFixture {
    int w, h;
    std::vector<float> canvas, tone, deficit, dx, dy;
    std::vector<int32_t> starts;
    HatchFrame frame;

    // Tone is flat, deficit is 255 - tone, and every start steps (0.5, 0), half a pixel to the
    // right. frame then points into these vectors, so a copy of the fixture would still point at
    // the original's buffers.
    StrokeFixture(int w_, int h_, float toneValue, std::vector<int32_t> s, float lightness)
        : w(w_), h(h_), canvas(w * h, 255), tone(w * h, toneValue), deficit(w * h, 255 - toneValue),
          dx(s.size(), 0.5f), dy(s.size(), 0.0f), starts(std::move(s))
    {
        // Work and full sizes and canvases coincide, so no frame-size repaint is set up here.
        frame.workWidth = frame.fullWidth = w;
        frame.workHeight = frame.fullHeight = h;
        frame.workCanvas = frame.fullCanvas = canvas.data();
        frame.tone = tone.data();
        frame.deficit = deficit.data();
        frame.starts = starts.data();
        frame.dx = dx.data();
        frame.dy = dy.data();
        frame.strokeCount = static_cast<int32_t>(starts.size());
        frame.lightness = lightness;
        frame.maxStrokeLength = 8;
        frame.halfWidth = 1.2f;
        frame.darkness = 1.0f;
        frame.fullDarkness = 1.0f;
    }
    // Draws every stroke, from index 0 to strokeCount.
    void draw() { ClassicTest::drawHatchChunk(frame, 0, frame.strokeCount); }
    float minCanvas() const { return *std::min_element(canvas.begin(), canvas.end()); }
};

TEST(HatchStrokePasses, WhiteTargetDrawsOnlyBelowZeroLightness)
{
    std::vector<int32_t> starts{3 * 30 + 4, 10 * 30 + 12, 5 * 30 + 20};
    // A white tone makes every deficit 0 before drawing.
    StrokeFixture positive(30, 16, 255, starts, 0.5f);
    positive.draw();
    EXPECT_EQ(positive.minCanvas(), 255.0f) << "lightness 0.5 on a white target draws nothing";

    StrokeFixture negative(30, 16, 255, starts, -0.75f);
    negative.draw();
    EXPECT_LT(negative.minCanvas(), 255.0f);
    for (int32_t i : starts)
        EXPECT_LT(negative.deficit[i], -0.75f) << "start " << i << " was drawn until darker than its target";
}

TEST(HatchStrokePasses, StartsOnTheLastColumnOrRowAreNotPainted)
{
    int const w = 12, h = 8;
    // The three starts are (11,0), (3,7) and (11,7), all on the last column or last row. A black
    // tone with lightness -20 would otherwise draw.
    StrokeFixture f(w, h, 0, {w - 1, (h - 1) * w + 3, w * h - 1}, -20.0f);
    f.draw();
    EXPECT_EQ(f.minCanvas(), 255.0f);
}

TEST(HatchStrokePasses, DarkTargetsDarkenEveryStartUntilItIsReached)
{
    int const w = 40, h = 24;
    std::vector<int32_t> starts;
    for (int k = 0; k < 60; ++k)
        starts.push_back((1 + k % 20) * w + 2 + (k * 7) % 35);
    StrokeFixture f(w, h, 100, starts, 3.0f);
    f.frame.maxStrokeLength = 0.5f; // below 1: the ends are start +- d, still painted
    f.draw();
    // Each deficit starts at 155 and must end below the lightness of 3.
    for (int32_t i : starts)
        EXPECT_LT(f.deficit[i], 3.0f) << "start " << i;
}

TEST(HatchStrokePasses, ValuesThatCannotConvergeStillEndQuickly)
{
    int const w = 64, h = 48;
    std::vector<int32_t> starts;
    for (int k = 0; k < 400; ++k)
        starts.push_back((k * 7919) % (w * h));
    struct Case {
        char const* what;
        float halfWidth, darkness, lightness, length;
    };
    Case const cases[] = {
        {"no width", 0.0f, 1.0f, -20.0f, 8},
        {"darkness not a number", 1.0f, NAN, -20.0f, 8},
        {"lightness not a number", 1.0f, 1.0f, NAN, 8},
        {"faintest strokes on a black target", 0.0001f, 0.05f, -20.0f, 8},
        {"endless strokes", 1.0f, 1.0f, -20.0f, 1e30f},
        {"length not a number", 1.0f, 1.0f, -20.0f, NAN},
    };
    for (Case const& c : cases) {
        StrokeFixture f(w, h, 0, starts, c.lightness);
        f.frame.halfWidth = c.halfWidth;
        f.frame.darkness = c.darkness;
        f.frame.maxStrokeLength = c.length;
        auto const t0 = std::chrono::steady_clock::now();
        f.draw();
        double const s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(s, 60.0) << c.what; // a bound a loaded sanitizer build meets; an endless loop does not
    }
    // For a lightness that can be reached the pass cap is finite (5502 at -20 and 0.05). It is 0
    // for a NaN lightness or a zero darkness.
    EXPECT_EQ(hatchPassLimit(-20.0f, 0.05f), 5502);
    EXPECT_EQ(hatchPassLimit(NAN, 1.0f), 0);
    EXPECT_EQ(hatchPassLimit(0.0f, 0.0f), 0);
}

// Counts the strokes a chunk takes in hand, pass after pass.
struct TurnCounter : DataStorage::ProgressData {
    // Progress notices are ignored. The frame's drawn counter records the turns.
    void notify() override {}
};

TEST(HatchStrokePasses, FaintStrokesArePaintedAsOftenAtOnceAsTheirPathTakesOnceTheBudgetIsSpent)
{
    int const w = 96, h = 64;
    std::vector<int32_t> starts;
    for (int k = 0; k < 1500; ++k)
        starts.push_back((k * 7919) % (w * h));
    // The fixture lives on the heap and is returned by pointer, so the frame's pointers into its
    // vectors stay valid. The left half gets a light tone (200) and the right half a dark one
    // (60).
    auto draw = [&](float paintsPerStroke, int64_t* turns) {
        auto f = std::make_unique<StrokeFixture>(w, h, 120, starts, -20.0f);
        for (int i = 0; i < w * h; ++i) { // a light and a dark half
            f->tone[i] = i % w < w / 2 ? 200.0f : 60.0f;
            f->deficit[i] = f->canvas[i] - f->tone[i];
        }
        f->frame.darkness = 0.05f;
        f->frame.halfWidth = 0.8f;
        f->frame.paintsPerStroke = paintsPerStroke;
        TurnCounter progress;
        std::atomic<int64_t> drawn{0};
        f->frame.progress = &progress;
        f->frame.drawn = &drawn;
        f->draw();
        *turns = drawn.load();
        return f;
    };
    int64_t exactTurns = 0, budgetTurns = 0, unusedTurns = 0;
    // An infinite paintsPerStroke means no budget, 2.0 is a budget that gets spent, and 1e6 one
    // that never is.
    auto const exact = draw(std::numeric_limits<float>::infinity(), &exactTurns);
    auto const budget = draw(2.0f, &budgetTurns);
    auto const unused = draw(1.0e6f, &unusedTurns);
    // A budget that is never spent changes nothing.
    EXPECT_EQ(unused->canvas, exact->canvas);
    EXPECT_EQ(unusedTurns, exactTurns);
    // Spent, it ends the passes in a few instead of hundreds...
    EXPECT_LT(budgetTurns, exactTurns / 20) << budgetTurns << " against " << exactTurns;
    // Fewer than 6 turns per start, under 9000 for the 1500 starts.
    EXPECT_LT(budgetTurns, 6 * static_cast<int64_t>(starts.size()));
    // ...and still darkens every start that can be drawn to its target, with about the same
    // darkness on the canvas.
    for (int32_t i : starts) {
        // Starts on the last column or row are skipped because they are not painted.
        if (i % w < w - 1 && i / w < h - 1) {
            EXPECT_LT(budget->deficit[i], -20.0f) << "start " << i;
        }
    }
    double exactSum = 0, budgetSum = 0;
    for (int i = 0; i < w * h; ++i) {
        exactSum += exact->canvas[i];
        budgetSum += budget->canvas[i];
    }
    // The mean grey of the two canvases may differ by up to 12 levels.
    EXPECT_NEAR(budgetSum / (w * h), exactSum / (w * h), 12.0);
}

TEST(HatchStrokePasses, OneCanvasAtFrameSizeARepaintAtFrameSizeOtherwise)
{
    int const w = 30, h = 20;
    int32_t const start = 10 * w + 12;
    // u and v are sized for the 2w x 2h frame-size plane the second run uses.
    std::vector<float> u(4 * w * h, 40.0f), v(4 * w * h, -30.0f);

    // f = 1: the work canvas is the frame's canvas; the one call also lays the chroma.
    StrokeFixture one(w, h, 200, {start}, 0.0f);
    std::vector<float> cu(w * h, 0.0f), cv(w * h, 0.0f);
    one.frame.cu = cu.data();
    one.frame.cv = cv.data();
    one.frame.u = u.data();
    one.frame.v = v.data();
    one.draw();
    EXPECT_LT(one.canvas[start], 255.0f);
    EXPECT_GT(cu[start], 0.0f);
    EXPECT_LT(cv[start], 0.0f);

    // f = 2: the work canvas carries no chroma; the frame-size canvas and chroma get the stroke
    // twice as wide around the start's place at frame size.
    StrokeFixture two(w, h, 200, {start}, 0.0f);
    int const W = 2 * w, H = 2 * h;
    std::vector<float> full(W * H, 255.0f), fcu(W * H, 0.0f), fcv(W * H, 0.0f);
    two.frame.oneCanvas = false;
    two.frame.f = 2.0f;
    two.frame.fullWidth = W;
    two.frame.fullHeight = H;
    two.frame.fullCanvas = full.data();
    two.frame.cu = fcu.data();
    two.frame.cv = fcv.data();
    two.frame.u = u.data();
    two.frame.v = v.data();
    two.draw();
    EXPECT_EQ(two.canvas, one.canvas) << "the work strokes are the same";
    // The start (12,10) scaled by f = 2 lands at (24,20) on the frame-size plane.
    int const j = 20 * W + 24;
    EXPECT_LT(full[j], 255.0f);
    EXPECT_GT(fcu[j], 0.0f);
    EXPECT_LT(fcv[j], 0.0f);
    size_t darkWork = 0, darkFull = 0;
    for (float c : two.canvas)
        darkWork += c < 255.0f;
    for (float c : full)
        darkFull += c < 255.0f;
    // At twice the width and length, the frame-size stroke must cover more than twice as many
    // pixels as the work stroke.
    EXPECT_GT(darkFull, 2 * darkWork);
}

// The values follow (n + 1)(n + 2) / 2 divided by (n + 1) squared: 3/4, 6/9, 10/16 and 15/25 for
// widths 1 to 4.
TEST(HatchProfileArea, SmallWidths)
{
    EXPECT_FLOAT_EQ(hatchProfileArea(0), 1.0f);
    EXPECT_FLOAT_EQ(hatchProfileArea(1), 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(hatchProfileArea(2), 6.0f / 9.0f);
    EXPECT_FLOAT_EQ(hatchProfileArea(3), 10.0f / 16.0f);
    EXPECT_FLOAT_EQ(hatchProfileArea(4), 15.0f / 25.0f);
    // A negative width gives the same area as zero.
    EXPECT_FLOAT_EQ(hatchProfileArea(-3), 1.0f);
}

} // namespace
