#pragma once
// Engine values on the 0..255 scale to channel bytes. Values outside the range, infinities and
// NaN are clamped (NaN to 0) before any conversion to an integer, whose result would otherwise
// be undefined.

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

} // namespace Pelqa
