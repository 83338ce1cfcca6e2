#pragma once
// Conversion between the 8-bit channels the engines draw and the 16-bit channels of a deep
// After Effects frame, whose channels run from 0 to 32768 (not 65535).

#include <cstdint>

namespace Pelqa {

inline constexpr uint32_t kDeepMax = 32768;

// Nearest 8-bit value; values above the deep range count as full.
constexpr uint8_t deepTo8(uint16_t v)
{
    const uint32_t held = v > kDeepMax ? kDeepMax : v;
    return uint8_t((held * 255 + kDeepMax / 2) / kDeepMax);
}

// Nearest deep value: 0 and 255 map onto the ends of the range.
constexpr uint16_t eightToDeep(uint8_t v)
{
    return uint16_t((uint32_t(v) * kDeepMax + 127) / 255);
}

// width x height pixels of 4 channels: little-endian 16-bit rows (deepStride bytes apart) to
// packed 8-bit rows (4 x width bytes apart). Rows are split over the worker pool.
void deepRowsTo8(const uint8_t* deep, int64_t deepStride, uint8_t* packed, int32_t width,
                 int32_t height);

// The drawn packed 8-bit rows back to deep rows: R, G and B converted, alpha copied word for
// word from the deep source frame, so that it keeps all its 16 bits. source and out have
// deepStride bytes per row; they may be the same rows.
void drawnRowsToDeep(const uint8_t* drawn, const uint8_t* source, uint8_t* out,
                     int64_t deepStride, int32_t width, int32_t height);

} // namespace Pelqa
