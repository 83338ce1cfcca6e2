#pragma once
// Builders that append one description entry of an edition's parameter table to a description
// tree: the label and the range come from the table, so the description, the clamping and the
// presets cannot disagree about them. Every value entry is supervised (flags 2): the plug-in
// reports each change to the child, which re-selects the matching preset.

#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamValues.h"

#include <string>

namespace Pelqa::Params {

struct ParamTable {
    std::string (*label)(int32_t id);   // UTF-8, empty for an id without label
    ParamRange (*range)(int32_t id);
};

inline constexpr int32_t kSuperviseFlag = 2;

void addAngleEntry(Tree& description, int32_t id, const ParamTable& table);
void addSliderEntry(Tree& description, int32_t id, const ParamTable& table);
void addGroupEntry(Tree& description, int32_t id, const ParamTable& table);
void addCheckboxEntry(Tree& description, int32_t id, bool value, const ParamTable& table);

} // namespace Pelqa::Params
