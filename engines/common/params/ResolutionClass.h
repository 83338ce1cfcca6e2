#pragma once
// Size class of a frame by its longer side: every built-in preset keeps one variant per class,
// and the numbers are those of the preset files and the parameter change answers.

#include <algorithm>
#include <cstdint>

namespace Pelqa::Params {

enum ResolutionClass : int32_t {
    Resolution4K = 0, // longer side 2048 or more
    ResolutionHD = 1, // 1280 to 2047
    ResolutionSD = 2, // below 1280
};

constexpr ResolutionClass resolutionClass(int32_t width, int32_t height)
{
    const int32_t longer = std::max(width, height);
    if (longer >= 2048)
        return Resolution4K;
    if (longer >= 1280)
        return ResolutionHD;
    return ResolutionSD;
}

} // namespace Pelqa::Params
