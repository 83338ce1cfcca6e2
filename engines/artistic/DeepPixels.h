#pragma once
// Conversion between the 8-bit channels the engine draws and the 16-bit channels of a deep
// After Effects frame, whose channels run from 0 to 32768 (not 65535).

#include <cstdint>

namespace Pelqa::Artistic {

inline constexpr uint32_t kDeepMax = 32768;

// Nearest 8-bit value; values above the deep range count as full.
inline uint8_t deepTo8(uint16_t v)
{
    const uint32_t held = v > kDeepMax ? kDeepMax : v;
    return uint8_t((held * 255 + kDeepMax / 2) / kDeepMax);
}

// Nearest deep value: 0 and 255 map onto the ends of the range.
inline uint16_t eightToDeep(uint8_t v)
{
    return uint16_t((uint32_t(v) * kDeepMax + 127) / 255);
}

// width x height pixels of 4 channels: little-endian 16-bit rows (deepStride bytes apart) to
// packed 8-bit rows, and back. Rows are split over the worker pool.
void deepRowsTo8(const uint8_t* deep, int64_t deepStride, uint8_t* packed, int32_t width, int32_t height);
void eightRowsToDeep(const uint8_t* packed, uint8_t* deep, int64_t deepStride, int32_t width, int32_t height);

} // namespace Pelqa::Artistic
