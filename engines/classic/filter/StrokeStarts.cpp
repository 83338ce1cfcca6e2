#include "engines/classic/filter/StrokeStarts.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <cstdint>

namespace Pelqa::Classic {

void strokeStarts(int32_t count, int64_t pixels, float grade, int64_t frameNumber, int32_t* starts)
{
    if (count <= 0 || pixels <= 0 || pixels > INT32_MAX)
        return;
    // Boost's generator and distribution, not the standard library's: their sequences are
    // fixed, so the drawing of a frame is the same with every compiler.
    boost::random::mt19937 generator;
    boost::random::uniform_int_distribution<int32_t> pick(0, static_cast<int32_t>(pixels - 1));
    float const kept = grade * static_cast<float>(count);
    // In 64 bits: a draw plus a large frame number must not overflow.
    int64_t const shift = frameNumber % pixels;
    for (int32_t k = 0; k < count; ++k) {
        int64_t const draw = pick(generator);
        starts[k] = static_cast<int32_t>(static_cast<float>(k) < kept
                                             ? draw
                                             : ((draw + shift) % pixels + pixels) % pixels);
    }
}

} // namespace Pelqa::Classic
