// Frames drawn with one worker must be reproducible: the frame's own generator gives the same
// draws in the same order on every run, whatever else is drawn at the same time.

#include "engines/common/NoiseTableTesting.h"
#include "engines/draw/filter/tests/DrawTestFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace Pelqa::DrawTest {
namespace {

// Before any pool or worker count exists: every frame of this program draws with one worker.
[[maybe_unused]] int const kOneWorker = setenv("PELQA_WORKERS", "1", 1);

TEST(FilterDrawOneWorker, SameFrameTwiceGivesIdenticalBytes)
{
    NoiseTableTestAccess::fixSeed(20261214u);
    Frame const src = texturedFrame(300, 200);
    for (bool blackWhite : {true, false}) {
        GrafelDraw_paramsCalc c;
        c.blackWhite = blackWhite;
        Frame const first = draw(src, c);
        Frame const second = draw(src, c);
        EXPECT_EQ(first.pixels, second.pixels) << blackWhite;
    }
}

TEST(FilterDrawOneWorker, GradeChangesNothing)
{
    NoiseTableTestAccess::fixSeed(20261214u);
    Frame const src = texturedFrame(200, 150);
    GrafelDraw_paramsCalc c;
    c.grade = 0.0f;
    Frame const none = draw(src, c);
    c.grade = 1.0f;
    EXPECT_EQ(draw(src, c).pixels, none.pixels);
}

TEST(FilterDrawOneWorker, FramesDrawnSideBySideDoNotDisturbEachOther)
{
    NoiseTableTestAccess::fixSeed(20261214u);
    Frame const src = texturedFrame(200, 150);
    GrafelDraw_paramsCalc const c;
    Frame const alone = draw(src, c);
    std::vector<Frame> outs(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { outs[i] = draw(src, c); });
    for (std::thread& t : threads)
        t.join();
    for (Frame const& out : outs)
        EXPECT_EQ(out.pixels, alone.pixels);
}

} // namespace
} // namespace Pelqa::DrawTest
