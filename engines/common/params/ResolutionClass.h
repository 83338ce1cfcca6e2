#pragma once
// The size class of a frame by its longer side. Presets keep one variant per class, so that a
// look chosen once suits a proxy, an HD and a 4K render alike.

#include <algorithm>
#include <cstdint>

namespace Pelqa::Params {

enum ResolutionClass : int32_t {
    k4K = 0, // longer side 2048 or more
    kHD = 1, // 1280 to 2047
    kSD = 2, // below 1280
};

inline constexpr int32_t kResolutionClassCount = 3;

constexpr ResolutionClass resolutionClass(int32_t width, int32_t height)
{
    const int32_t longer = std::max(width, height);
    if (longer >= 2048)
        return k4K;
    if (longer >= 1280)
        return kHD;
    return kSD;
}

} // namespace Pelqa::Params
