/*
 * Each builder hands its entry to the matching VRPC call, so the order of calls fixes the order of
 * entries in the description; value entries also pass kSuperviseFlag, and groups pass only their
 * id and label.
 */
#include "engines/common/params/ParamEntries.h"

#include "channel/ParamDescription.h"

namespace Pelqa::Params {

void addAngleEntry(Tree& description, int32_t id, const std::string& label, const ParamRange& range)
{
    // The float default fills both value arguments unchanged; uiMin and uiMax are not passed on.
    VRPC::addAngleParam(description, id, label, kSuperviseFlag, range.def, range.def);
}

void addSliderEntry(Tree& description, int32_t id, const std::string& label, const ParamRange& range)
{
    // The cast drops the fraction before the default fills both value arguments, so a default of
    // 49.9 shows as 49.
    const auto def = int32_t(range.def);
    VRPC::addSliderParam(description, id, label, def, def, range.uiMin, range.uiMax, kSuperviseFlag);
}

void addGroupEntry(Tree& description, int32_t id, const std::string& label)
{
    VRPC::addStartGroup(description, id, label);
}

void addEndGroupEntry(Tree& description, int32_t id)
{
    VRPC::addEndGroup(description, id);
}

void addCheckboxEntry(Tree& description, int32_t id, const std::string& label, bool value)
{
    VRPC::addCheckboxParam(description, id, label, value, value, kSuperviseFlag);
}

void addPresetChooserEntry(Tree& description, int32_t id, const std::string& label, const std::string& items)
{
    // The fixed 2 fills both value arguments, whatever the items text holds.
    VRPC::addComboboxParam(description, id, label, 2, 2, items, kSuperviseFlag);
}

} // namespace Pelqa::Params
