#include "engines/common/FrameRandom.h"
#include "engines/artistic/filter/SeedOrder.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using namespace Pelqa::Artistic;
using Pelqa::FrameRandom;

TEST(FrameRandom, GivesTheCLibrarySequenceAfterSrandZero)
{
    std::srand(0);
    FrameRandom random(0);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(random.next(), std::rand()) << "draw " << i;
    std::srand(12345);
    FrameRandom other(12345);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(other.next(), std::rand()) << "draw " << i;
}

TEST(SeedOrder, EqualsBoostShuffleDrawnOverTheWholeRange)
{
    // The last size is large enough for the positions to be drawn on a thread of their own.
    for (int32_t n : {1, 2, 3, 7, 64, 1000, 300007}) {
        std::vector<int32_t> expected(n);
        std::iota(expected.begin(), expected.end(), 0);
        boost::random::mt19937 generator(5489u);
        for (int32_t k = 0; k < n; ++k) {
            boost::random::uniform_int_distribution<int> pick(0, n - 1);
            std::swap(expected[k], expected[pick(generator)]);
        }
        EXPECT_EQ(computeSeedOrder(n), expected) << n;
        auto const cached = seedOrder(n);
        EXPECT_EQ(*cached, expected) << n;
        EXPECT_EQ(seedOrder(n), cached) << "the same work size shares one order";
    }
    EXPECT_TRUE(computeSeedOrder(0).empty());
}

TEST(SeedOrder, FramesOfAlternatingSizesFindTheirOrdersAndConcurrentFramesShareOne)
{
    auto const small = seedOrder(5000);
    auto const large = seedOrder(7000);
    EXPECT_EQ(seedOrder(5000), small);
    EXPECT_EQ(seedOrder(7000), large);

    // Frames of one new size arriving together wait for one build and share it, while a frame
    // of a known size is served.
    std::vector<std::shared_ptr<std::vector<int32_t> const>> got(8);
    std::vector<std::thread> frames;
    for (size_t t = 0; t < got.size(); ++t)
        frames.emplace_back([&got, t] { got[t] = seedOrder(t % 2 ? 400009 : 5000); });
    for (auto& f : frames)
        f.join();
    for (size_t t = 0; t < got.size(); ++t)
        EXPECT_EQ(got[t], got[t % 2]) << t;
    EXPECT_EQ(got[0], small);
    EXPECT_EQ(*got[1], computeSeedOrder(400009));
}

TEST(SeedOrder, AnglesStayWithinTheJitterAndRepeatEveryFrame)
{
    int32_t const n = 4096;
    std::vector<float> first(n);
    std::vector<float> second(n);
    FrameRandom a(0);
    FrameRandom b(0);
    fillStrokeAngles(a, first.data(), n, 0.785f, 0.25f);
    fillStrokeAngles(b, second.data(), n, 0.785f, 0.25f);
    EXPECT_EQ(first, second);
    auto const [lo, hi] = std::minmax_element(first.begin(), first.end());
    EXPECT_GE(*lo, 0.785f - 0.25f);
    EXPECT_LE(*hi, 0.785f + 0.25f);
    EXPECT_LT(*lo, 0.785f - 0.2f); // spread over the whole range
    EXPECT_GT(*hi, 0.785f + 0.2f);
}

} // namespace
