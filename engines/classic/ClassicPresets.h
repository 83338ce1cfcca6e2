#pragma once
// The Classic edition's built-in presets (":/presets/builtin.classic").

#include "engines/classic/ClassicParams.h"
#include "engines/common/params/Presets.h"

#include <vector>

namespace Pelqa::Classic {

using ClassicPreset = Params::Preset<GrafelClassic_paramsUi>;

inline constexpr const char* kBuiltinPresetPath = ":/presets/builtin.classic";

// The process-wide list: "Default" first, then the file's presets sorted by name. Built on the
// first call, whichever thread makes it (a render can come first), read-only afterwards.
const std::vector<ClassicPreset>& presetList();

} // namespace Pelqa::Classic
