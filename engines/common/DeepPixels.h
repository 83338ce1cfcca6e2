#pragma once
// Conversion between the 8-bit channels the engines draw and the 16-bit channels of a deep
// After Effects frame, whose channels run from 0 to 32768 (not 65535). The row kernels are
// inline so that the After Effects plug-in, which carries no worker pool, converts a deep frame
// exactly as the child does.

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// eightToDeep of every byte: a table lookup beats the division by 255 per channel.
struct DeepTable {
    uint16_t value[256];
    constexpr DeepTable() : value{}
    {
        for (int v = 0; v < 256; ++v)
            value[v] = eightToDeep(uint8_t(v));
    }
};
inline constexpr DeepTable kDeepTable;

// One row of `channels` little-endian 16-bit channels to as many 8-bit ones. Restrict pointers
// so that the loop vectorises; the deep row need not be 2-byte aligned.
inline void deepRowTo8(const uint8_t* __restrict in, uint8_t* __restrict out, size_t channels)
{
    for (size_t c = 0; c < channels; ++c) {
        uint16_t v;
        std::memcpy(&v, in + 2 * c, sizeof v);
        out[c] = deepTo8(v);
    }
}

// One drawn row of `pixels` 8-bit A, R, G, B pixels back to deep pixels: R, G and B converted,
// alpha copied word for word from the deep source row, so that it keeps all its 16 bits. The
// source and out rows may be the same.
inline void drawnRowToDeep(const uint8_t* __restrict drawn, const uint8_t* source, uint8_t* out,
                           size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x, drawn += 4, source += 8, out += 8) {
        uint16_t px[4];
        std::memcpy(&px[0], source, 2); // first: source and out may be the same row
        px[1] = kDeepTable.value[drawn[1]];
        px[2] = kDeepTable.value[drawn[2]];
        px[3] = kDeepTable.value[drawn[3]];
        std::memcpy(out, px, sizeof px);
    }
}

// width x height pixels of 4 channels: little-endian 16-bit rows (deepStride bytes apart) to
// packed 8-bit rows (4 x width bytes apart). Rows are split over the worker pool.
void deepRowsTo8(const uint8_t* deep, int64_t deepStride, uint8_t* packed, int32_t width,
                 int32_t height);

// The drawn packed 8-bit rows back to deep rows with drawnRowToDeep. source and out have
// deepStride bytes per row; they may be the same rows.
void drawnRowsToDeep(const uint8_t* drawn, const uint8_t* source, uint8_t* out,
                     int64_t deepStride, int32_t width, int32_t height);

} // namespace Pelqa
