/*
 * Row-parallel drivers for the deep-frame row kernels: each hands the row count and kMinRows to
 * forEachRange and runs its inline kernel on every row of each range it gets.
 */
#include "engines/common/DeepPixels.h"

#include "engines/common/Parallel.h"

namespace Pelqa {

namespace {

// Rows per task: enough work to outweigh handing it to a worker.
constexpr uint32_t kMinRows = 16;

} // namespace

void deepRowsTo8(const uint8_t* deep, int64_t deepStride, uint8_t* packed, int32_t width,
                 int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    // Four 8-bit channels per pixel: packed rows lie 4 x width bytes apart, deep rows at the
    // caller's stride.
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
    // drawnRowToDeep counts pixels, not channels; drawn rows lie 4 x width bytes apart.
    const size_t pixels = size_t(width);
    forEachRange(size_t(height), kMinRows, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y)
            drawnRowToDeep(drawn + size_t(y) * pixels * 4, source + int64_t(y) * deepStride,
                           out + int64_t(y) * deepStride, pixels);
    });
}

} // namespace Pelqa
