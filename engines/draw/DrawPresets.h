#pragma once
// The Esquisse edition's built-in presets (":/presets/builtin.esquisse").

#include "engines/common/params/Presets.h"
#include "engines/draw/DrawParams.h"

#include <vector>

namespace Pelqa::Draw {

using DrawPreset = Params::Preset<GrafelDraw_paramsUi>;

inline constexpr const char* kBuiltinPresetPath = ":/presets/builtin.esquisse";

// The process-wide list: "Default" first, then the file's presets sorted by name. Built on the
// first call (concurrent first callers wait for it), read-only afterwards.
const std::vector<DrawPreset>& presetList();

} // namespace Pelqa::Draw
