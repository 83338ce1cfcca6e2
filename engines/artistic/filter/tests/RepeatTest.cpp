#include "engines/artistic/filter/FilterArtistic.h"
#include "engines/artistic/filter/tests/TestFrames.h"
#include "engines/common/NoiseTableTesting.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace Pelqa;
using namespace Pelqa::ArtisticTest;

Frame draw(Frame const& src, GrafelArtistic_paramsCalc const& p)
{
    Frame dst{src.width, src.height, std::vector<unsigned char>(src.pixels.size(), 0)};
    FilterArtistic({src.width, src.height}, src.data(), src.stride(), dst.data(), dst.stride(), 0, p);
    return dst;
}

TEST(FilterArtisticRepeats, SameFrameTwiceGivesIdenticalBytes)
{
    NoiseTableTestAccess::fixSeed(20261214u);
    Frame const src = texturedFrame(300, 200);
    for (int simplicity : {0, 50}) {
        GrafelArtistic_paramsCalc const p = defaultRecord(300, 200, simplicity);
        Frame const first = draw(src, p);
        Frame const second = draw(src, p);
        EXPECT_EQ(first.pixels, second.pixels) << "simplicity " << simplicity;
    }
}

TEST(FilterArtisticRepeats, FramesDrawnSideBySideDoNotDisturbEachOther)
{
    // Each frame has its own generator: drawn four at once, every frame is the one drawn alone.
    NoiseTableTestAccess::fixSeed(7u);
    std::vector<Frame> sources;
    std::vector<Frame> alone;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(texturedFrame(180, 120, i));
        GrafelArtistic_paramsCalc p = defaultRecord(180, 120, 25 * i);
        p.grade = 0.3f; // most strokes at random places
        alone.push_back(draw(sources[i], p));
    }
    std::vector<Frame> together(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            GrafelArtistic_paramsCalc p = defaultRecord(180, 120, 25 * i);
            p.grade = 0.3f;
            together[i] = draw(sources[i], p);
        });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(together[i].pixels, alone[i].pixels) << "frame " << i;
}

} // namespace
