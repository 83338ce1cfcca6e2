#include "plugins/runtime/Arc4random.h"

#include <gtest/gtest.h>

#include <set>

// Every one of the 32 bits must vary, and draws must not repeat: a short read or a value left at
// zero would show as bits that never change.
TEST(Arc4random, AllBitsVaryAndDrawsDoNotRepeat)
{
    constexpr int kDraws = 1000;
    uint32_t seenOne = 0;
    uint32_t seenZero = 0;
    std::set<uint32_t> values;
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t v = __wrap_arc4random();
        seenOne |= v;
        seenZero |= ~v;
        values.insert(v);
    }
    EXPECT_EQ(seenOne, 0xffffffffu);
    EXPECT_EQ(seenZero, 0xffffffffu);
    // Among 1000 draws of 32 bits, a repeat has a chance of about 1 in 10,000.
    EXPECT_GE(values.size(), size_t(kDraws - 1));
}
