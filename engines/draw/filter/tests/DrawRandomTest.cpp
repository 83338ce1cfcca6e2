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
    draws.drawPoint(1000, 700, x, y);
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

} // namespace
} // namespace Pelqa::Draw
