#include "engines/classic/filter/HatchTileOrder.h"
#include "engines/classic/filter/HatchStrokes.h"
#include "engines/classic/filter/tests/ClassicTestFrames.h"
#include "engines/common/Parallel.h"
#include "engines/common/tests/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Pelqa;
using namespace Pelqa::Classic;

std::vector<int32_t> neighboursOf(HatchTiling const& tiling, int32_t t)
{
    std::vector<int32_t> out;
    int const tx = t % tiling.columns, ty = t / tiling.columns;
    for (int y = ty - 1; y <= ty + 1; ++y)
        for (int x = tx - 1; x <= tx + 1; ++x)
            if ((x != tx || y != ty) && x >= 0 && y >= 0 && x < tiling.columns && y < tiling.rows)
                out.push_back(y * tiling.columns + x);
    return out;
}

// Drawn one after another, step p of tile t comes after step p of every neighbour earlier in
// rank and after step p - 1 of every later one, and before the rest. Side by side on the
// workers it must see exactly those steps, whatever the timing, and never share the time with a
// neighbour.
TEST(HatchTileOrder, EveryStepSeesTheNeighbourStepsOfTheOneAfterAnotherOrder)
{
    HatchTiling tiling;
    tiling.columns = 13;
    tiling.rows = 9;
    int32_t const n = tiling.count();
    std::vector<int32_t> steps(static_cast<std::size_t>(n));
    for (int32_t t = 0; t < n; ++t)
        steps[t] = 1 + (t * 7 + t / 5) % 6; // 1..6 steps, neighbours differ
    std::vector<std::atomic<int32_t>> drawn(static_cast<std::size_t>(n));
    std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(n));
    std::mutex failures;
    std::vector<std::string> wrong;
    drawTileSteps(tiling, [&](int32_t t) {
        int32_t const p = drawn[t].load();
        busy[t] = true;
        for (int32_t nb : neighboursOf(tiling, t)) {
            int32_t const want = std::min(steps[nb], p + (hatchTileRank(nb) < hatchTileRank(t) ? 1 : 0));
            int32_t const seen = drawn[nb].load();
            if (seen != want || busy[nb]) {
                std::lock_guard<std::mutex> held(failures);
                wrong.push_back("tile " + std::to_string(t) + " step " + std::to_string(p) + ": neighbour " +
                                std::to_string(nb) + " had drawn " + std::to_string(seen) + " steps, not " +
                                std::to_string(want) + (busy[nb] ? " (and was drawing)" : ""));
            }
        }
        // Long enough for neighbours to be drawn at the same time if they could.
        volatile double spin = 0;
        for (int k = 0; k < 20000; ++k)
            spin = spin + std::sqrt(double(k));
        busy[t] = false;
        drawn[t] = p + 1;
        return p + 1 < steps[t];
    });
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " steps out of order, first: " << wrong.front();
    for (int32_t t = 0; t < n; ++t)
        EXPECT_EQ(drawn[t].load(), steps[t]) << "tile " << t;
}

// A step that throws: the exception comes out once the steps already running have returned, and
// no tile waits for ever for the neighbour that failed; a step that calls the pool finishes.
TEST(HatchTileOrder, AStepMayThrowOrCallThePool)
{
    HatchTiling tiling;
    tiling.columns = 7;
    tiling.rows = 5;
    Pelqa::Testing::Watchdog const watchdog(std::chrono::seconds(60), "HatchTileOrder.AStepMayThrowOrCallThePool");
    std::atomic<bool> thrown{false};
    EXPECT_THROW(drawTileSteps(tiling,
                               [&](int32_t t) {
                                   if (t == 17 && !thrown.exchange(true))
                                       throw std::runtime_error("tile 17");
                                   return true; // never done: only the failure ends the steps
                               }),
                 std::runtime_error);

    std::atomic<int32_t> nested{0};
    drawTileSteps(tiling, [&](int32_t) {
        Pelqa::forEachPiece(64, 1, [&](uint32_t, uint32_t from, uint32_t to) { nested.fetch_add(int32_t(to - from)); });
        return false;
    });
    EXPECT_EQ(nested.load(), 64 * tiling.count());
}

TEST(HatchTileOrder, TilesAreTwiceTheReachAndCoverThePlane)
{
    struct Case {
        int w, h;
        double reach;
        int side, columns, rows;
    };
    Case const cases[] = {
        {1920, 1080, 38.4, 78, 25, 14}, // the default look at 1080p
        {100, 60, 3.0, 32, 4, 2},       // never smaller than 32 pixels
        {100, 60, 70.0, 100, 1, 1},     // reaching across the frame: one tile
        {1, 9000000, 2.0e5, 400001, 1, 23},
        {3000, 2000, -5.0, 32, 94, 63}, // no reach at all: the smallest tiles
        {640, 480, NAN, 640, 1, 1},     // a reach that is not a number: one tile
    };
    for (Case const& c : cases) {
        HatchTiling const t = hatchTiling(c.w, c.h, c.reach);
        EXPECT_EQ(t.side, c.side) << c.w << "x" << c.h;
        EXPECT_EQ(t.columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(t.rows, c.rows) << c.w << "x" << c.h;
    }
    // Every start goes to the tile holding it, in its order; more starts than one piece of the
    // counting sort takes.
    int const w = 300, h = 200;
    HatchTiling const t = hatchTiling(w, h, 10.0);
    std::vector<int32_t> starts;
    for (int32_t k = 0; k < 40000; ++k)
        starts.push_back((k * 7919) % (w * h));
    std::vector<int32_t> sorted(starts.size()), first(static_cast<std::size_t>(t.count()) + 1);
    groupStartsByTile(t, starts.data(), int32_t(starts.size()), sorted.data(), first.data());
    EXPECT_EQ(first.front(), 0);
    EXPECT_EQ(first.back(), int32_t(starts.size()));
    for (int32_t tile = 0; tile < t.count(); ++tile) {
        std::vector<int32_t> want;
        for (int32_t s : starts)
            if ((s / w) / t.side == tile / t.columns && (s % w) / t.side == tile % t.columns)
                want.push_back(s);
        std::vector<int32_t> const got(sorted.begin() + first[tile], sorted.begin() + first[tile + 1]);
        EXPECT_EQ(got, want) << "tile " << tile;
    }
}

// A stroke drawn alone with everything it may reach still to darken: every pixel it changes, on
// the work planes and on the frame-size planes, lies within the reach of its start, since the
// tiles rely on that to keep the strokes of workers apart.
TEST(HatchTileOrder, AStrokeChangesNothingBeyondItsReach)
{
    struct Case {
        char const* what;
        float length, halfWidth, f;
        int stepY;
    };
    Case const cases[] = {
        {"default 1080p", 40.0f, 2.0f, 1.0f, 1},
        {"long thin", 140.0f, 0.3f, 1.0f, 1},
        {"short wide", 3.0f, 9.0f, 1.0f, 1},
        {"frame size repaint", 40.0f, 2.0f, 2.5f, 1},
        {"repaint shifted by the sampling", 30.0f, 1.5f, 1.75f, 4},
    };
    int const w = 260, h = 240;
    for (Case const& c : cases) {
        for (float angle : {0.0f, 0.3f, 0.785398f, 1.5707964f, 2.4f}) {
            int const W = c.f == 1.0f ? w : int(w * c.f) + 8, H = c.f == 1.0f ? h : int(h * c.f) + 8;
            std::vector<float> canvas(w * h, 255.0f), tone(w * h, 0.0f), deficit(w * h, 255.0f);
            std::vector<float> full(W * H, 255.0f), cu(W * H, 0.0f), cv(W * H, 0.0f), u(W * H, 50.0f),
                v(W * H, -40.0f);
            // The start in the middle, in place 99 of the strokes: the longest length.
            int32_t const start = (h / 2) * w + w / 2;
            std::vector<int32_t> starts(100, start);
            std::vector<float> dx(100, 0.5f * std::cos(angle)), dy(100, 0.5f * std::sin(angle));
            HatchFrame fr;
            fr.workWidth = w;
            fr.workHeight = h;
            fr.oneCanvas = c.f == 1.0f;
            fr.f = c.f;
            fr.fullWidth = fr.oneCanvas ? w : W;
            fr.fullHeight = fr.oneCanvas ? h : H;
            fr.workCanvas = canvas.data();
            fr.fullCanvas = fr.oneCanvas ? canvas.data() : full.data();
            fr.tone = tone.data();
            fr.deficit = deficit.data();
            fr.cu = fr.oneCanvas ? nullptr : cu.data();
            fr.cv = fr.oneCanvas ? nullptr : cv.data();
            fr.u = u.data();
            fr.v = v.data();
            fr.starts = starts.data();
            fr.dx = dx.data();
            fr.dy = dy.data();
            fr.strokeCount = 100;
            fr.lightness = 0.0f;
            fr.maxStrokeLength = c.length;
            fr.halfWidth = c.halfWidth;
            fr.darkness = 2.0f;
            fr.fullDarkness = 2.0f;
            fr.stepY = c.stepY;
            fr.paintsPerStroke = 1.0f; // once the first paint is made, as often at once as the path takes
            Pelqa::ClassicTest::drawHatchChunk(fr, 99, 100);
            double const reach = hatchStrokeReach(fr);
            int const sx = w / 2, sy = h / 2;
            double farthest = 0, farthestFull = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (canvas[y * w + x] != 255.0f || deficit[y * w + x] != 255.0f)
                        farthest = std::max<double>(farthest, std::max(std::abs(x - sx), std::abs(y - sy)));
            if (!fr.oneCanvas)
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (full[y * W + x] != 255.0f || cu[y * W + x] != 0.0f || cv[y * W + x] != 0.0f)
                            farthestFull = std::max<double>(
                                farthestFull, std::max(std::abs(x - sx * c.f), std::abs(y - sy * c.f)));
            EXPECT_GT(farthest, 0.4 * c.length) << c.what << " angle " << angle << ": the stroke was drawn";
            EXPECT_LE(farthest, reach) << c.what << " angle " << angle;
            EXPECT_LE(farthestFull, reach * c.f) << c.what << " angle " << angle;
        }
    }
}

} // namespace
