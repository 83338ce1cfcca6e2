#include "engines/common/FrameRandom.h"

namespace Pelqa {

FrameRandom::FrameRandom(uint32_t seed)
{
    // Seeding as the C library does it: a Lehmer sequence fills the table (seed 0 counts as 1),
    // then the first 310 outputs are dropped so that close seeds give unrelated sequences.
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    state_[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        int32_t const hi = word / 127773;
        int32_t const lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        state_[i] = static_cast<uint32_t>(word);
    }
    for (int i = 0; i < 10 * kDegree; ++i)
        next();
}

FrameRandom::FrameRandom(FrameRandom const& other) noexcept : front_(other.front_), rear_(other.rear_)
{
    for (int i = 0; i < kDegree; ++i)
        state_[i] = other.state_[i];
}

} // namespace Pelqa
