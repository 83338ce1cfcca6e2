#pragma once
// The range row of one parameter id, as every edition's parameter table gives it.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pelqa::Params {

struct ParamRange {
    int32_t uiMin;       // bounds the host shows
    int32_t uiMax;
    float internalMin;   // span of the engine value derived from the UI value (documentation
    float internalMax;   // of the renderer's maps; not read otherwise)
    float def;           // the angle keeps it as float; sliders show it truncated
};

// The row of every id that the table does not list.
inline constexpr ParamRange kNoRange{0, 100, 0.0f, 100.0f, 0.0f};

// A UI number as the engines may take it: the value truncated toward zero and held inside the
// row's bounds; a non-finite value (no text the accessors read gives one, but a caller may
// compute one) reads as the default. Hosts are free to send anything, and out-of-range values
// would otherwise reach stroke counts and loop bounds of the engines.
inline int32_t clampToRange(float value, const ParamRange& range)
{
    if (!std::isfinite(value))
        value = range.def;
    const float clamped = std::clamp(value, float(range.uiMin), float(range.uiMax));
    return int32_t(clamped);
}

inline int32_t clampToRange(int32_t value, const ParamRange& range)
{
    return std::clamp(value, range.uiMin, range.uiMax);
}

} // namespace Pelqa::Params
