#pragma once
// Test-only control of the noise table. Only test programs link the library that defines it.

#include <cstdint>

namespace Pelqa {

class NoiseTableTestAccess {
public:
    // Empties the table and reseeds it so that its values are reproducible. Call it only while
    // no frame is being rendered.
    static void fixSeed(uint32_t seed);
};

} // namespace Pelqa
