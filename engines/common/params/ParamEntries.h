#pragma once
// Builders that append one description entry to a description tree, one per kind of entry.
// Every value entry is supervised (flags 2): the plug-in reports each change to the child, which
// re-selects the matching preset.

#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamValues.h"

#include <cstdint>
#include <string>

namespace Pelqa::Params {

inline constexpr int32_t kSuperviseFlag = 2;

// The angle carries its default as a float, in whole degrees; the host shows no bounds.
void addAngleEntry(Tree& description, int32_t id, const std::string& label, const ParamRange& range);
// A slider shows its UI bounds and its default truncated to an integer.
void addSliderEntry(Tree& description, int32_t id, const std::string& label, const ParamRange& range);
void addGroupEntry(Tree& description, int32_t id, const std::string& label);
void addEndGroupEntry(Tree& description, int32_t id);
void addCheckboxEntry(Tree& description, int32_t id, const std::string& label, bool value);
// The preset chooser: "Default" (value 2) shown at first; items are "Custom|<preset>|...".
void addPresetChooserEntry(Tree& description, int32_t id, const std::string& label, const std::string& items);

} // namespace Pelqa::Params
