#pragma once
// The Artistic edition's built-in presets (":/presets/builtin.artistic").

#include "engines/artistic/ArtisticParams.h"
#include "engines/common/params/Presets.h"

#include <vector>

namespace Pelqa::Artistic {

using ArtisticPreset = Params::Preset<GrafelArtistic_paramsUi>;

inline constexpr const char* kBuiltinPresetPath = ":/presets/builtin.artistic";

// The process-wide list: "Default" first, then the file's presets sorted by name. Built on the
// first call (concurrent first callers wait for it), read-only afterwards.
const std::vector<ArtisticPreset>& presetList();

} // namespace Pelqa::Artistic
