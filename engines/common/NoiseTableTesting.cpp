/*
 * Lets test programs reseed the shared noise table for reproducible values.
 */
#include "engines/common/NoiseTableTesting.h"

#include "engines/common/NoiseTable.h"

namespace Pelqa {

void NoiseTableTestAccess::fixSeed(uint32_t seed)
{
    NoiseTable::instance().reset(seed);
}

} // namespace Pelqa
