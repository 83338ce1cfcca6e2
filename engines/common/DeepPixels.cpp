#include "engines/common/DeepPixels.h"

#include "appkit/JobsPool.h"

#include <cstring>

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
    const size_t channels = size_t(width) * 4;
    JobsPool::parallelFor(0, uint32_t(height), [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            const uint8_t* in = deep + int64_t(y) * deepStride;
            uint8_t* out = packed + size_t(y) * channels;
            for (size_t c = 0; c < channels; ++c) {
                uint16_t v;
                std::memcpy(&v, in + 2 * c, sizeof v); // rows need not be 2-byte aligned
                out[c] = deepTo8(v);
            }
        }
    }, kMinRows);
}

void drawnRowsToDeep(const uint8_t* drawn, const uint8_t* source, uint8_t* out,
                     int64_t deepStride, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t pixels = size_t(width);
    JobsPool::parallelFor(0, uint32_t(height), [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            const uint8_t* in = drawn + size_t(y) * pixels * 4;
            const uint8_t* alpha = source + int64_t(y) * deepStride;
            uint8_t* o = out + int64_t(y) * deepStride;
            for (size_t x = 0; x < pixels; ++x, in += 4, alpha += 8, o += 8) {
                std::memmove(o, alpha, 2);
                for (int c = 1; c < 4; ++c) {
                    const uint16_t v = eightToDeep(in[c]);
                    std::memcpy(o + 2 * c, &v, sizeof v);
                }
            }
        }
    }, kMinRows);
}

} // namespace Pelqa
