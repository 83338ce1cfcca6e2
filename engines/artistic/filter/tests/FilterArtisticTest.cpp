#include "engines/artistic/filter/FilterArtistic.h"
#include "engines/artistic/filter/tests/TestFrames.h"
#include "engines/common/ProgressData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Pelqa;
using namespace Pelqa::ArtisticTest;

Frame draw(Frame const& src, GrafelArtistic_paramsCalc const& p, bool* completed = nullptr)
{
    Frame dst{src.width, src.height, std::vector<unsigned char>(src.pixels.size(), 7)};
    bool const ok = FilterArtistic({src.width, src.height}, src.data(), src.stride(), dst.data(),
                                   dst.stride(), 0, p);
    if (completed)
        *completed = ok;
    return dst;
}

void expectAlphaKept(Frame const& src, Frame const& dst, std::string const& what)
{
    for (size_t i = 0; i < src.pixels.size(); i += 4)
        ASSERT_EQ(dst.pixels[i], src.pixels[i]) << what << " pixel " << i / 4;
}

TEST(FilterArtistic, WhiteFrameStaysWhiteWithItsAlpha)
{
    Frame const src = flatFrame(160, 90, 255, 255, 255);
    for (bool blackWhite : {false, true}) {
        GrafelArtistic_paramsCalc p = defaultRecord(160, 90);
        p.blackWhite = blackWhite;
        p.postProcessing = false;
        Frame const dst = draw(src, p);
        expectAlphaKept(src, dst, blackWhite ? "grey" : "colour");
        for (size_t i = 0; i < dst.pixels.size(); i += 4)
            ASSERT_TRUE(dst.pixels[i + 1] == 255 && dst.pixels[i + 2] == 255 && dst.pixels[i + 3] == 255)
                << "pixel " << i / 4;
    }
}

TEST(FilterArtistic, DrawsAPictureKeepingAlphaAndGreyInBlackAndWhite)
{
    Frame const src = texturedFrame(480, 320);
    for (int simplicity : {0, 50}) {
        for (bool post : {false, true}) {
            GrafelArtistic_paramsCalc p = defaultRecord(480, 320, simplicity);
            p.postProcessing = post;
            Frame const colour = draw(src, p);
            std::string const what = "simplicity " + std::to_string(simplicity) + (post ? " with PP" : "");
            expectAlphaKept(src, colour, what);
            size_t dark = 0;
            size_t tinted = 0;
            for (size_t i = 0; i < colour.pixels.size(); i += 4) {
                dark += colour.pixels[i + 1] < 250;
                tinted += colour.pixels[i + 1] != colour.pixels[i + 3];
            }
            EXPECT_GT(dark, colour.pixels.size() / 4 / 20) << what << ": strokes were drawn";
            EXPECT_GT(tinted, 0u) << what << ": colour output keeps colour";

            p.blackWhite = true;
            Frame const grey = draw(src, p);
            expectAlphaKept(src, grey, what + " grey");
            for (size_t i = 0; i < grey.pixels.size(); i += 4)
                ASSERT_TRUE(grey.pixels[i + 1] == grey.pixels[i + 2] && grey.pixels[i + 2] == grey.pixels[i + 3])
                    << what << " pixel " << i / 4;
        }
    }
}

// Orientation (radians, modulo pi) along which the grey of the frame varies least.
double strokeOrientation(Frame const& f)
{
    double jxx = 0;
    double jyy = 0;
    double jxy = 0;
    auto grey = [&](int x, int y) { return static_cast<double>(f.at(x, y)[2]); };
    for (int y = 1; y + 1 < f.height; ++y) {
        for (int x = 1; x + 1 < f.width; ++x) {
            double const gx = grey(x + 1, y) - grey(x - 1, y);
            double const gy = grey(x, y + 1) - grey(x, y - 1);
            jxx += gx * gx;
            jyy += gy * gy;
            jxy += gx * gy;
        }
    }
    return 0.5 * std::atan2(2 * jxy, jxx - jyy) + std::numbers::pi / 2;
}

TEST(FilterArtistic, HatchingFollowsTheAngle)
{
    Frame const src = flatFrame(320, 240, 70, 70, 70);
    for (double degrees : {0.0, 45.0, 90.0}) {
        GrafelArtistic_paramsCalc p = defaultRecord(320, 240, 0);
        p.postProcessing = false;
        p.preBlur = false;
        p.angle = static_cast<float>(degrees * 0.017453292);
        Frame const dst = draw(src, p);
        // A stroke at angle a runs along (-sin a, cos a) in image coordinates (y down).
        double const expected = std::atan2(std::cos(p.angle), -std::sin(p.angle));
        double const off = std::remainder(strokeOrientation(dst) - expected, std::numbers::pi);
        EXPECT_LT(std::abs(off), 8.0 * std::numbers::pi / 180.0)
            << degrees << " degrees: measured " << strokeOrientation(dst) * 180 / std::numbers::pi;
    }
}

TEST(FilterArtistic, SmallAndDegenerateFramesFinish)
{
    struct Size {
        int w, h;
    };
    Size const sizes[] = {{0, 0}, {1, 1}, {2, 2}, {1, 1080}, {3, 3}, {0, 5}, {7, 1}};
    for (Size const s : sizes) {
        Frame const src = texturedFrame(s.w, s.h);
        for (int simplicity : {0, 50, 100}) {
            for (float maxLength : {0.f, -1.f}) {
                for (float grade : {0.f, 1.f}) {
                    for (bool post : {false, true}) {
                        GrafelArtistic_paramsCalc p = defaultRecord(s.w, s.h, simplicity);
                        if (maxLength == 0.f)
                            p.maxLength = 0.f;
                        // Enough strokes to wrap around and exhaust every seed of a tiny frame.
                        p.strokeCount = 500;
                        p.edgeStrokeCount = 200;
                        p.grade = grade;
                        p.postProcessing = post;
                        std::string const what = std::to_string(s.w) + "x" + std::to_string(s.h) +
                                                 " simplicity " + std::to_string(simplicity) +
                                                 " maxLength " + std::to_string(p.maxLength) +
                                                 " grade " + std::to_string(grade) + (post ? " PP" : "");
                        auto const start = std::chrono::steady_clock::now();
                        bool completed = false;
                        Frame const dst = draw(src, p, &completed);
                        EXPECT_TRUE(completed) << what;
                        // A guard against endless loops, not a measure of speed.
                        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << what;
                        expectAlphaKept(src, dst, what);
                        float const S = p.scale;
                        bool const noWork = static_cast<int>(s.w / S) == 0 || static_cast<int>(s.h / S) == 0;
                        if (noWork && !post) {
                            for (size_t i = 0; i < dst.pixels.size(); i += 4)
                                ASSERT_EQ(dst.pixels[i + 1] & dst.pixels[i + 2] & dst.pixels[i + 3], 255) << what;
                        }
                    }
                }
            }
        }
    }
}

TEST(FilterArtistic, FlatFramesWithoutEdgesOrWithEveryPixelAnEdgeFinish)
{
    // A black frame has no edge candidate at all; with level 0 every pixel of a frame with
    // texture everywhere is one, and strokes of minimum length are all rejected.
    Frame const black = flatFrame(400, 300, 0, 0, 0);
    Frame const textured = texturedFrame(400, 300);
    GrafelArtistic_paramsCalc p = defaultRecord(400, 300, 0);
    p.edgeStrokeCount = 100000;
    expectAlphaKept(black, draw(black, p), "black");
    p.edgeLevel = 0.f;
    p.minLength = 1e9f;
    expectAlphaKept(textured, draw(textured, p), "every pixel rejected");
}

// notify() comes from the workers, several at once.
class CancelAtOnce : public DataStorage::ProgressData {
public:
    void notify() override { notified.fetch_add(1); }
    std::atomic<int> notified{0};
};

TEST(FilterArtistic, CancelledDrawLeavesTheDestinationAlone)
{
    Frame const src = texturedFrame(64, 48);
    CancelAtOnce progress;
    progress.cancel = true;
    Frame dst{64, 48, std::vector<unsigned char>(src.pixels.size(), 7)};
    EXPECT_FALSE(FilterArtistic({64, 48}, src.data(), src.stride(), dst.data(), dst.stride(), 0,
                                defaultRecord(64, 48), &progress));
    EXPECT_EQ(dst.pixels, std::vector<unsigned char>(src.pixels.size(), 7));

    CancelAtOnce running;
    EXPECT_TRUE(FilterArtistic({64, 48}, src.data(), src.stride(), dst.data(), dst.stride(), 0,
                               defaultRecord(64, 48), &running));
    EXPECT_GT(running.notified.load(), 4);
}

TEST(FilterArtistic, FourFramesAtOnce)
{
    // Each frame with all workers, side by side: under ThreadSanitizer this is the check that
    // the shared canvases, mask, counters and caches are used without data races.
    std::vector<Frame> sources;
    for (int i = 0; i < 4; ++i)
        sources.push_back(texturedFrame(200 + 40 * (i % 2), 150, i));
    std::vector<Frame> results(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            GrafelArtistic_paramsCalc p = defaultRecord(sources[i].width, sources[i].height, i == 3 ? 0 : 50);
            p.blackWhite = i == 2;
            results[i] = draw(sources[i], p);
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i)
        expectAlphaKept(sources[i], results[i], "frame " + std::to_string(i));
}

} // namespace
