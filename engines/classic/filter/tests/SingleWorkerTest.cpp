#include "engines/classic/filter/FilterClassic.h"
#include "engines/classic/filter/tests/ClassicTestFrames.h"
#include "engines/common/NoiseTableTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace Pelqa;
using namespace Pelqa::ClassicTest;

// Before any pool or worker count exists: every frame of this program draws with one worker,
// where the strokes are painted in one order and a drawing must be reproducible.
[[maybe_unused]] int const kOneWorker = setenv("PELQA_WORKERS", "1", 1);

Frame draw(Frame const& src, GrafelClassic_paramsCalc const& p, float s, int64_t frameNumber)
{
    Frame dst = blankFrame(src.width, src.height);
    FilterClassic({src.width, src.height}, frameNumber, src.data(), src.stride, dst.data(), dst.stride, 0, p, s,
                  {1, 1});
    return dst;
}

TEST(FilterClassicOneWorker, GradeDecidesWhetherTheDrawingMovesWithTheFrameNumber)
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
        Frame const a = draw(src, p, s, 0);
        EXPECT_EQ(a.pixels, draw(src, p, s, 0).pixels) << "f " << f << ": the same frame twice";
        EXPECT_EQ(a.pixels, draw(src, p, s, 12345).pixels) << "f " << f << ": grade 1 keeps every start";
        p.grade = 0.0f;
        Frame const b = draw(src, p, s, 0);
        EXPECT_EQ(a.pixels, b.pixels) << "f " << f << ": frame 0 shifts nothing";
        EXPECT_NE(b.pixels, draw(src, p, s, 1).pixels) << "f " << f << ": grade 0 moves every start";
    }
}

} // namespace
