// The frame's random draws: the C library's sequence after srand(0), whole and in order; and each
// stroke's own values, fixed by its position alone.

#include "engines/common/FrameRandom.h"
#include "engines/draw/filter/DrawRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Pelqa::Draw {
namespace {

std::vector<int32_t> sequence(size_t n)
{
    FrameRandom reference(0);
    std::vector<int32_t> values(n);
    for (int32_t& v : values)
        v = reference.next();
    return values;
}

TEST(DrawRandom, SequenceDrawsTakeTheSequenceInOrderAndSeeTheComingValues)
{
    std::vector<int32_t> const expected = sequence(400);
    for (int drawn : {0, 1, 37, 255}) {
        FrameRandom frame(0);
        SequenceDraws draws(frame);
        for (int k = 0; k < drawn; ++k)
            ASSERT_EQ(draws.draw(), expected[k]) << k;
        for (int ahead = SequenceDraws::kAhead - 1; ahead >= 0; --ahead) {
            int32_t v = -1;
            ASSERT_TRUE(draws.peek(ahead, v));
            EXPECT_EQ(v, expected[drawn + ahead]) << drawn << " + " << ahead;
        }
        int32_t v = 0;
        EXPECT_FALSE(draws.peek(SequenceDraws::kAhead, v));
        // Looking ahead takes nothing from the draws.
        EXPECT_EQ(draws.draw(), expected[drawn]) << drawn;
    }
    // A start point is the next two values, x first.
    FrameRandom frame(0);
    SequenceDraws draws(frame);
    int32_t x = 0, y = 0;
    drawPoint(draws, Modulo(1000), Modulo(700), x, y);
    EXPECT_EQ(x, expected[0] % 1000);
    EXPECT_EQ(y, expected[1] % 700);
}

std::vector<int32_t> strokeValues(StrokeFamilyKey family, uint32_t stroke, int n)
{
    StrokeDraws draws(family, stroke);
    std::vector<int32_t> values(static_cast<size_t>(n));
    for (int32_t& v : values)
        v = draws.draw();
    return values;
}

TEST(DrawRandom, StrokeDrawsDependOnTheStrokeAloneAndAreKnownAhead)
{
    // The same stroke gives the same values however often, and whatever was drawn in between.
    std::vector<int32_t> const first = strokeValues(StrokeFamilyKey::kComplex, 17, 300);
    (void)strokeValues(StrokeFamilyKey::kComplex, 16, 1000);
    EXPECT_EQ(strokeValues(StrokeFamilyKey::kComplex, 17, 300), first);
    // Other strokes and the other family draw other values.
    std::set<std::vector<int32_t>> distinct{first};
    for (uint32_t stroke : {0u, 1u, 18u, 65536u, 4294967295u})
        distinct.insert(strokeValues(StrokeFamilyKey::kComplex, stroke, 300));
    distinct.insert(strokeValues(StrokeFamilyKey::kShading, 17, 300));
    EXPECT_EQ(distinct.size(), 7u);
    // Every value lies in 0 .. 2^31 - 1, as rand() gives; peek sees each one before it is drawn.
    StrokeDraws draws(StrokeFamilyKey::kShading, 3);
    std::vector<int32_t> const expected = strokeValues(StrokeFamilyKey::kShading, 3, 300);
    for (int k = 0; k < 300; ++k) {
        int32_t ahead = -1;
        ASSERT_TRUE(draws.peek(299 - k, ahead));
        EXPECT_EQ(ahead, expected[299]);
        ASSERT_TRUE(draws.peek(0, ahead));
        int32_t const v = draws.draw();
        EXPECT_EQ(v, ahead);
        EXPECT_EQ(v, expected[static_cast<size_t>(k)]);
        EXPECT_GE(v, 0);
    }
}

TEST(DrawRandom, StrokeStartPointsSpreadEvenlyOverTheFrame)
{
    // Candidate start points of many strokes over a 1920 x 1080 frame, counted in 8 x 8 cells:
    // each cell gets its share within a few standard deviations (about 3 % of 2,500 here).
    Modulo const w(1920), h(1080);
    std::vector<int> cells(64, 0);
    int const strokes = 2000, points = 80;
    for (uint32_t s = 0; s < strokes; ++s) {
        StrokeDraws draws(StrokeFamilyKey::kComplex, s);
        for (int k = 0; k < points; ++k) {
            int32_t x = 0, y = 0;
            drawPoint(draws, w, h, x, y);
            ++cells[static_cast<size_t>(y * 8 / 1080 * 8 + x * 8 / 1920)];
        }
    }
    double const share = double(strokes) * points / 64;
    for (int c : cells)
        EXPECT_NEAR(c, share, 5 * std::sqrt(share)) << "cell";
}

TEST(DrawRandom, ModuloAgreesWithTheRemainder)
{
    uint32_t const divisors[] = {1, 2, 3, 7, 13, 1280, 1920, 2160, 3840, 65535, 65537, 1u << 30, 2147483647u, 4294967295u};
    uint32_t const values[] = {0, 1, 2, 1279, 1280, 1281, 1919, 1921, 4319, 65536, 2147483646u, 2147483647u,
                               2147483648u, 4294967294u, 4294967295u};
    for (uint32_t d : divisors) {
        Modulo const m(d);
        for (uint32_t v : values)
            ASSERT_EQ(m.of(v), v % d) << v << " mod " << d;
        for (uint32_t v : sequence(1000))
            ASSERT_EQ(m.of(v), v % d) << v << " mod " << d;
    }
}

} // namespace
} // namespace Pelqa::Draw
