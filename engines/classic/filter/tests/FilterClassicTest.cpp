#include "engines/classic/filter/FilterClassic.h"
#include "engines/classic/filter/tests/ClassicTestFrames.h"
#include "engines/common/NoiseTable.h"
#include "engines/common/NoiseTableTesting.h"
#include "engines/common/ProgressData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Pelqa;
using namespace Pelqa::ClassicTest;

Frame draw(Frame const& src, GrafelClassic_paramsCalc const& p, float scale, int stepY = 1,
           int64_t frameNumber = 0, bool* completed = nullptr)
{
    Frame dst = blankFrame(src.width, src.height, src.stride - 4 * src.width, 7);
    bool const ok = FilterClassic({src.width, src.height}, frameNumber, src.data(), src.stride, dst.data(),
                                  dst.stride, 0, p, scale, {stepY, stepY});
    if (completed)
        *completed = ok;
    return dst;
}

void expectAlphaKeptAndPaddingUntouched(Frame const& src, Frame const& dst, std::string const& what)
{
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x)
            ASSERT_EQ(dst.at(x, y)[0], src.at(x, y)[0]) << what << " pixel " << x << "," << y;
        for (int b = 4 * src.width; b < src.stride; ++b)
            ASSERT_EQ(dst.pixels[static_cast<size_t>(y) * dst.stride + b], 7) << what << " padding of row " << y;
    }
}

TEST(FilterClassic, NoStrokesGiveWhiteBeforePostProcessing)
{
    Frame const src = texturedFrame(90, 60, 12);
    float s;
    GrafelClassic_paramsCalc p = defaultRecord(90, 60, &s);
    p.numberOfStrokes = 0;
    p.postProcessing = false;
    for (bool colored : {false, true}) {
        for (float f : {1.0f, 2.5f}) {
            p.colored = colored;
            p.simplicity = f;
            Frame const dst = draw(src, p, s);
            std::string const what = std::string(colored ? "colour" : "grey") + " f " + std::to_string(f);
            expectAlphaKeptAndPaddingUntouched(src, dst, what);
            for (int y = 0; y < dst.height; ++y)
                for (int x = 0; x < dst.width; ++x)
                    ASSERT_TRUE(dst.at(x, y)[1] == 255 && dst.at(x, y)[2] == 255 && dst.at(x, y)[3] == 255)
                        << what << " pixel " << x << "," << y;
        }
    }
}

// Mean grey of bytes 1..3 over a rectangle.
double meanGrey(Frame const& f, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += (f.at(x, y)[1] + f.at(x, y)[2] + f.at(x, y)[3]) / 3.0;
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST(FilterClassic, HatchesDarkPlacesDarkerInGreyAndColourAtEveryWorkSize)
{
    int const w = 320, h = 200;
    Frame const src = texturedFrame(w, h, 8);
    for (float f : {1.0f, 2.2f}) {
        for (bool colored : {false, true}) {
            for (bool post : {false, true}) {
                // Strokes as wide as at 1080p, so that the drawing is not all hairlines.
                GrafelClassic_paramsCalc p = defaultRecord(1920, 1080);
                float const s = std::sqrt(float((w / f) * (w / f) + (h / f) * (h / f))) / 2200.0f;
                p.numberOfStrokes = float(int(w / f) * int(h / f)) * 0.09f;
                p.simplicity = f;
                p.colored = colored;
                p.postProcessing = post;
                Frame const dst = draw(src, p, s);
                std::string const what = "f " + std::to_string(f) + (colored ? " colour" : " grey") +
                                         (post ? " with PP" : "");
                expectAlphaKeptAndPaddingUntouched(src, dst, what);
                // The dark disc around (0.3 w, 0.4 h) against the light ramp on the right.
                double const disc = meanGrey(dst, int(0.25 * w), int(0.35 * h), int(0.35 * w), int(0.45 * h));
                double const light = meanGrey(dst, int(0.85 * w), int(0.05 * h), int(0.98 * w), int(0.2 * h));
                EXPECT_LT(disc + 40, light) << what;
                size_t tinted = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        unsigned char const* q = dst.at(x, y);
                        tinted += q[1] != q[2] || q[2] != q[3];
                    }
                if (colored)
                    EXPECT_GT(tinted, size_t(w * h / 20)) << what << ": the strokes lay the frame's colour";
                else
                    EXPECT_EQ(tinted, 0u) << what;
            }
        }
    }
}

TEST(FilterClassic, TinyFramesAndEveryWorkSizeDraw)
{
    struct Case {
        int w, h;
        float f;
    };
    for (Case c : {Case{1, 1, 1}, Case{1, 1, 4}, Case{3, 2, 4}, Case{2, 7, 3.5f}, Case{5, 1, 1}, Case{17, 13, 4}}) {
        Frame const src = texturedFrame(c.w, c.h, 4);
        float s;
        GrafelClassic_paramsCalc p = defaultRecord(c.w, c.h, &s);
        p.simplicity = c.f;
        p.numberOfStrokes = 50;
        p.colored = true;
        Frame const dst = draw(src, p, s);
        expectAlphaKeptAndPaddingUntouched(src, dst, std::to_string(c.w) + "x" + std::to_string(c.h));
    }
    // No pixels: nothing to do, nothing read.
    GrafelClassic_paramsCalc const p = defaultRecord(8, 8);
    EXPECT_TRUE(FilterClassic({0, 5}, 0, nullptr, 0, nullptr, 0, 0, p, 1.0f, {1, 1}));
    EXPECT_TRUE(FilterClassic({-3, 5}, 0, nullptr, 0, nullptr, 0, 0, p, 1.0f, {1, 1}));
}

TEST(FilterClassic, ExtremeRecordsFinishQuickly)
{
    int const w = 96, h = 64;
    Frame const src = texturedFrame(w, h);
    struct Case {
        char const* what;
        void (*apply)(GrafelClassic_paramsCalc&);
    };
    Case const cases[] = {
        {"stroke region 0", [](GrafelClassic_paramsCalc& p) { p.strokeRegion = 0; }},
        {"stroke region negative", [](GrafelClassic_paramsCalc& p) { p.strokeRegion = -3; }},
        {"lightest lightness, faintest strokes", [](GrafelClassic_paramsCalc& p) {
             p.lightness = -20;
             p.strokeDarkness = 0.05f;
         }},
        {"no darkness", [](GrafelClassic_paramsCalc& p) { p.strokeDarkness = 0; }},
        {"huge stroke count", [](GrafelClassic_paramsCalc& p) { p.numberOfStrokes = 1e30f; }},
        {"stroke count not a number", [](GrafelClassic_paramsCalc& p) { p.numberOfStrokes = NAN; }},
        {"endless strokes", [](GrafelClassic_paramsCalc& p) { p.maxStrokeLength = INFINITY; }},
        {"simplicity below 1", [](GrafelClassic_paramsCalc& p) { p.simplicity = 0.01f; }},
        {"simplicity huge", [](GrafelClassic_paramsCalc& p) { p.simplicity = 1e20f; }},
        {"simplicity not a number", [](GrafelClassic_paramsCalc& p) { p.simplicity = NAN; }},
        {"direction not a number", [](GrafelClassic_paramsCalc& p) { p.direction = NAN; }},
        {"wide strokes", [](GrafelClassic_paramsCalc& p) { p.strokeRegion = 1e9f; }},
        {"thickness not a number", [](GrafelClassic_paramsCalc& p) { p.edgesThickness = NAN; }},
        {"grade outside 0..1", [](GrafelClassic_paramsCalc& p) { p.grade = -7; }},
        {"huge blur radius", [](GrafelClassic_paramsCalc& p) { p.blurRadius = INT32_MAX; }},
        {"post values out of range", [](GrafelClassic_paramsCalc& p) {
             p.postBlur = 1e12f;
             p.postNoise = -5;
             p.postContrast = 3;
         }},
        {"saturation huge", [](GrafelClassic_paramsCalc& p) {
             p.colored = true;
             p.saturation = 1e9f;
         }},
    };
    for (Case const& c : cases) {
        float s;
        GrafelClassic_paramsCalc p = defaultRecord(w, h, &s);
        p.numberOfStrokes = 2000;
        c.apply(p);
        auto const t0 = std::chrono::steady_clock::now();
        for (int stepY : {0, 1, 3}) {
            Frame const dst = draw(src, p, s, stepY, INT64_MIN);
            expectAlphaKeptAndPaddingUntouched(src, dst, c.what);
        }
        double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(secs, 60.0) << c.what; // generous for sanitizers on a loaded machine
    }
    // A scale that is not a number gives zero gradients and no edge kernels, still a drawing.
    GrafelClassic_paramsCalc const p = defaultRecord(w, h);
    Frame const dst = draw(src, p, NAN);
    expectAlphaKeptAndPaddingUntouched(src, dst, "scale NaN");
}

TEST(FilterClassic, GradeDecidesWhetherTheDrawingMovesWithTheFrameNumber)
{
    NoiseTableTestAccess::fixSeed(20261214u);
    int const w = 240, h = 150;
    Frame const src = texturedFrame(w, h);
    GrafelClassic_paramsCalc p = defaultRecord(1920, 1080);
    float const s = std::sqrt(float(w * w + h * h)) / 2200.0f;
    p.numberOfStrokes = float(w * h) * 0.09f;
    for (float f : {1.0f, 2.0f}) {
        p.simplicity = f;
        p.grade = 1.0f;
        Frame const a = draw(src, p, s, 1, 0);
        EXPECT_EQ(a.pixels, draw(src, p, s, 1, 0).pixels) << "f " << f << ": the same frame twice";
        EXPECT_EQ(a.pixels, draw(src, p, s, 1, 12345).pixels) << "f " << f << ": grade 1 keeps every start";
        p.grade = 0.0f;
        Frame const b = draw(src, p, s, 1, 0);
        EXPECT_EQ(a.pixels, b.pixels) << "f " << f << ": frame 0 shifts nothing";
        EXPECT_NE(b.pixels, draw(src, p, s, 1, 1).pixels) << "f " << f << ": grade 0 moves every start";
    }
}

TEST(FilterClassic, PostNoiseZeroLeavesTheNoiseTableAlone)
{
    NoiseTableTestAccess::fixSeed(5);
    int const w = 64, h = 40;
    Frame const src = texturedFrame(w, h);
    float s;
    GrafelClassic_paramsCalc p = defaultRecord(w, h, &s);
    p.postNoise = 0;
    draw(src, p, s);
    EXPECT_EQ(NoiseTable::instance().size(), 0u);
    p.postNoise = 11;
    draw(src, p, s);
    EXPECT_GE(NoiseTable::instance().size(), size_t(3 * w * h));
}

// Processor time of the whole process (every worker), which a loaded machine changes far less
// than the clock.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// A frame one pixel wide gets strokes as long as its diagonal asks for (thousands of pixels),
// none of which can be traced across it. Its cost must follow its pixels, not its pixels times
// that length: two million pixels in well under a second.
TEST(FilterClassic, FramesOnePixelWideDrawInTimeProportionalToTheirPixels)
{
// The old, quadratic walk took 20-30 s here without a sanitizer. A sanitizer slows every memory
// access of the hatching down, the thread sanitizer far more than the address sanitizer.
#if defined(PELQA_TSAN)
    double const limit = 150.0;
#elif defined(PELQA_SANITIZED)
    double const limit = 30.0;
#else
    double const limit = 4.0;
#endif
    int const n = 2000000;
    for (bool tall : {true, false}) {
        int const w = tall ? 1 : n, h = tall ? n : 1;
        // Flat grey: no edges, so every stroke takes the hatching angle across the frame.
        Frame const src = flatFrame(w, h, 100, 100, 100);
        float s;
        GrafelClassic_paramsCalc const p = defaultRecord(w, h, &s);
        double const t0 = processSeconds();
        Frame const dst = draw(src, p, s);
        double const secs = processSeconds() - t0;
        expectAlphaKeptAndPaddingUntouched(src, dst, tall ? "tall" : "wide");
        EXPECT_LT(secs, limit) << w << "x" << h;
    }
}

class CancelAtOnce : public DataStorage::ProgressData {
public:
    void notify() override {}
};

TEST(FilterClassic, CancelReturnsFalse)
{
    Frame const src = texturedFrame(64, 40);
    float s;
    GrafelClassic_paramsCalc const p = defaultRecord(64, 40, &s);
    Frame dst = blankFrame(64, 40);
    CancelAtOnce progress;
    progress.cancel = true;
    EXPECT_FALSE(FilterClassic({64, 40}, 0, src.data(), src.stride, dst.data(), dst.stride, 0, p, s, {1, 1},
                               &progress));
    CancelAtOnce running;
    EXPECT_TRUE(FilterClassic({64, 40}, 0, src.data(), src.stride, dst.data(), dst.stride, 0, p, s, {1, 1},
                              &running));
}

TEST(FilterClassic, FourFramesAtOnce)
{
    // Several render threads share the pool and the noise table; each frame its own planes.
    int const w = 200, h = 120;
    std::vector<Frame> sources;
    for (int k = 0; k < 4; ++k)
        sources.push_back(texturedFrame(w, h, 4 * k));
    std::vector<Frame> out(4);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            GrafelClassic_paramsCalc p = defaultRecord(1920, 1080);
            float const s = std::sqrt(float(w * w + h * h)) / 2200.0f;
            p.numberOfStrokes = float(w * h) * 0.09f;
            p.colored = k % 2 == 1;
            p.simplicity = k < 2 ? 1.0f : 1.6f;
            out[k] = draw(sources[k], p, s, 1, k);
        });
    for (std::thread& t : threads)
        t.join();
    for (int k = 0; k < 4; ++k) {
        expectAlphaKeptAndPaddingUntouched(sources[k], out[k], "frame " + std::to_string(k));
        EXPECT_LT(meanGrey(out[k], 0, 0, w, h), 250.0) << "frame " << k << " was drawn";
    }
}

} // namespace
