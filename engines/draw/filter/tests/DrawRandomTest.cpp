// The frame's random draws: the C library's sequence after srand(0), whole and in order.

#include "engines/common/FrameRandom.h"
#include "engines/draw/filter/DrawRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(DrawRandom, OneCallerTakesTheSequenceInOrderWhateverTheBatch)
{
    std::vector<int32_t> const expected = sequence(100);
    for (int batch : {1, 7, RandomDraws::kMaxBatch}) {
        DrawRandom shared;
        RandomDraws draws(shared, batch);
        std::vector<int32_t> got(100);
        for (int32_t& v : got)
            v = draws.draw();
        EXPECT_EQ(got, expected) << "batch " << batch;
    }
    // A start point is the next two values, x first.
    DrawRandom shared;
    RandomDraws draws(shared, 1);
    int32_t x = 0, y = 0;
    draws.drawPoint(Modulo(1000), Modulo(700), x, y);
    EXPECT_EQ(x, expected[0] % 1000);
    EXPECT_EQ(y, expected[1] % 700);
}

TEST(DrawRandom, CallersSharingAFrameTakeDisjointBlocks)
{
    // Two callers with batches of 4, alternating: each holds whole blocks of the sequence, and
    // together they hold its start exactly once.
    DrawRandom shared;
    RandomDraws first(shared, 4), second(shared, 4);
    std::vector<int32_t> a, b;
    for (int i = 0; i < 8; ++i) {
        a.push_back(first.draw());
        b.push_back(second.draw());
    }
    std::vector<int32_t> const expected = sequence(16);
    EXPECT_EQ(a, (std::vector<int32_t>{expected[0], expected[1], expected[2], expected[3], expected[8],
                                       expected[9], expected[10], expected[11]}));
    EXPECT_EQ(b, (std::vector<int32_t>{expected[4], expected[5], expected[6], expected[7], expected[12],
                                       expected[13], expected[14], expected[15]}));
}

TEST(DrawRandom, AloneCallerReadsAheadAndLeavesTheSequenceAtItsLastDraw)
{
    std::vector<int32_t> const expected = sequence(400);
    for (int drawn : {0, 1, 37, 255}) {
        DrawRandom shared;
        {
            RandomDraws draws(shared, RandomDraws::Alone{});
            for (int k = 0; k < drawn; ++k)
                ASSERT_EQ(draws.draw(), expected[k]) << k;
            for (int ahead = RandomDraws::kAhead - 1; ahead >= 0; --ahead) {
                int32_t v = -1;
                ASSERT_TRUE(draws.peek(ahead, v));
                EXPECT_EQ(v, expected[drawn + ahead]) << drawn << " + " << ahead;
            }
            int32_t v = 0;
            EXPECT_FALSE(draws.peek(RandomDraws::kAhead, v));
        }
        // Looking ahead took nothing from the frame's generator.
        EXPECT_EQ(shared.draw(), expected[drawn]) << drawn;
    }
}

TEST(DrawRandom, SharedCallersSeeTheValuesTheirNextDrawsGive)
{
    for (int batch : {1, 5, RandomDraws::kMaxBatch}) {
        DrawRandom shared;
        RandomDraws draws(shared, batch);
        int32_t ahead[3] = {};
        bool const known = draws.peek(0, ahead[0]) && draws.peek(7, ahead[1]) && draws.peek(40, ahead[2]);
        // Drawing value by value, a caller cannot know what the others leave it.
        EXPECT_EQ(known, batch > 1) << batch;
        std::vector<int32_t> got(41);
        for (int32_t& v : got)
            v = draws.draw();
        if (known) {
            EXPECT_EQ(got[0], ahead[0]);
            EXPECT_EQ(got[7], ahead[1]);
            EXPECT_EQ(got[40], ahead[2]);
        }
    }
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
