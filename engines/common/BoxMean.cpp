/*
 * Box mean of one float plane, run through the shared band machinery with K = 1.
 */
#include "engines/common/BoxMean.h"

#include "engines/common/BoxMeanRows.h"

#include <cstring>

namespace Pelqa {

void BoxMean(int radius, int w, int h, float const* src, float* dst)
{
    if (w <= 0 || h <= 0)
        return;
    // With a radius of 0 every window is one pixel, so the mean is a plain copy.
    if (Detail::boxRadius(radius, w, h) == 0) {
        std::memcpy(dst, src, sizeof(float) * static_cast<std::size_t>(w) * h);
        return;
    }
    auto const load = [src, w](int, int y, int x) { return src[static_cast<std::size_t>(y) * w + x]; };
    auto const emit = [dst, w](int y, float const* const* means) {
        // means[0] is valid only during the call, so the row is copied out at once.
        std::memcpy(dst + static_cast<std::size_t>(y) * w, means[0], sizeof(float) * w);
    };
    Detail::boxMeans<1>(radius, w, h, load, emit);
}

} // namespace Pelqa
