#pragma once
// The Artistic edition's built-in presets (":/presets/builtin.artistic"); choosing one takes
// effect through engines/common/params/EditionParams.h.

#include "engines/artistic/ArtisticParams.h"
#include "engines/common/params/EditionParams.h"

#include <vector>

namespace Pelqa::Artistic {

using ArtisticPreset = Params::Preset<GrafelArtistic_paramsUi>;

inline constexpr const char* kBuiltinPresetPath = ":/presets/builtin.artistic";

// The process-wide list: "Default" first, then the file's presets sorted by name. Built on the
// first call (concurrent first callers wait for it), read-only afterwards.
const std::vector<ArtisticPreset>& presetList();

} // namespace Pelqa::Artistic
