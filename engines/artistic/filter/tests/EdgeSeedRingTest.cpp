#include "engines/artistic/filter/EdgeSeedRing.h"
#include "engines/artistic/filter/SeedOrder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Pelqa::Artistic::EdgeSeedRing;

// The hand-out as a plain scan: walk the order from the cursor, wrapping around, past every
// pixel that is not (or no longer) a candidate.
struct ScanReference {
    std::vector<int32_t> const& order;
    std::vector<uint8_t> mask;
    int32_t cursor = 0;
    int32_t remaining;

    int32_t take()
    {
        int32_t seed = 0;
        do {
            int32_t const a = cursor;
            cursor = a + 1 >= static_cast<int32_t>(order.size()) ? 0 : a + 1;
            seed = order[a];
        } while (mask[seed] == 1);
        return seed;
    }
    void reject(int32_t seed)
    {
        mask[seed] = 1;
        --remaining;
    }
};

TEST(EdgeSeedRing, HandsOutTheCandidatesInTheOrderOfAScan)
{
    std::mt19937 rng(3);
    for (int32_t n : {1, 2, 17, 300, 200000}) {
        for (double share : {0.001, 0.3, 1.0}) {
            std::vector<int32_t> const order = Pelqa::Artistic::computeSeedOrder(n);
            std::vector<uint8_t> mask(n);
            int32_t candidates = 0;
            for (auto& m : mask) {
                m = std::bernoulli_distribution(share)(rng) ? 0 : 1;
                candidates += m == 0;
            }
            ScanReference reference{order, mask, 0, candidates};
            EdgeSeedRing ring(order.data(), mask.data(), n, candidates);
            ASSERT_EQ(ring.remaining(), candidates);
            for (int step = 0; step < 4 * candidates + 10 && reference.remaining > 0; ++step) {
                int32_t const node = ring.take();
                ASSERT_GE(node, 0);
                int32_t const seed = reference.take();
                ASSERT_EQ(ring.seedOf(node), seed) << "n " << n << " step " << step;
                if (std::bernoulli_distribution(0.4)(rng)) {
                    reference.reject(seed);
                    ring.reject(node);
                    ring.reject(node); // a second rejection of the same seed counts once
                }
                ASSERT_EQ(ring.remaining(), reference.remaining);
            }
            if (reference.remaining == 0) {
                EXPECT_EQ(ring.take(), -1);
            }
        }
    }
}

} // namespace
