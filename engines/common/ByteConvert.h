#pragma once
// Engine values to channel bytes (0..255 scale) and to int32 counts. Values outside the range,
// infinities and NaN are clamped (NaN to 0) before any conversion to an integer, whose result
// would otherwise be undefined.

#include <cstdint>

namespace Pelqa {

// Nearest byte, halves away from zero (for a byte the same as halves upward).
inline uint8_t roundToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(static_cast<int>(v + 0.5f));
}

// Whole part of the value.
inline uint8_t truncToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

// Whole part of the value as an int32, saturating at the largest float below 2^31 instead of
// overflowing (counts and radii computed from extreme frames or values); NaN gives 0.
inline int32_t truncToInt32(float v)
{
    constexpr float kLimit = 2147483520.0f; // largest float below 2^31
    if (!(v == v))
        return 0;
    return static_cast<int32_t>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}

} // namespace Pelqa
