#include "engines/common/DeepPixels.h"

#include "engines/common/Parallel.h"

#include <cstring>

namespace Pelqa {

namespace {

// Rows per task: enough work to outweigh handing it to a worker.
constexpr uint32_t kMinRows = 16;

// One row each, apart from the threading, with restrict pointers so that the loops vectorise.
void deepRowTo8(const uint8_t* __restrict in, uint8_t* __restrict out, size_t channels)
{
    for (size_t c = 0; c < channels; ++c) {
        uint16_t v;
        std::memcpy(&v, in + 2 * c, sizeof v); // rows need not be 2-byte aligned
        out[c] = deepTo8(v);
    }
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
constexpr DeepTable kDeep;

void drawnRowToDeep(const uint8_t* __restrict drawn, const uint8_t* alpha, uint8_t* out, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x, drawn += 4, alpha += 8, out += 8) {
        uint16_t px[4];
        std::memcpy(&px[0], alpha, 2); // first: alpha and out may be the same rows
        px[1] = kDeep.value[drawn[1]];
        px[2] = kDeep.value[drawn[2]];
        px[3] = kDeep.value[drawn[3]];
        std::memcpy(out, px, sizeof px);
    }
}

} // namespace

void deepRowsTo8(const uint8_t* deep, int64_t deepStride, uint8_t* packed, int32_t width,
                 int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t channels = size_t(width) * 4;
    forEachRange(size_t(height), kMinRows, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y)
            deepRowTo8(deep + int64_t(y) * deepStride, packed + size_t(y) * channels, channels);
    });
}

void drawnRowsToDeep(const uint8_t* drawn, const uint8_t* source, uint8_t* out,
                     int64_t deepStride, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t pixels = size_t(width);
    forEachRange(size_t(height), kMinRows, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y)
            drawnRowToDeep(drawn + size_t(y) * pixels * 4, source + int64_t(y) * deepStride,
                           out + int64_t(y) * deepStride, pixels);
    });
}

} // namespace Pelqa
