#include "engines/common/params/ParamEntries.h"

#include "channel/ParamDescription.h"

namespace Pelqa::Params {

void addAngleEntry(Tree& description, int32_t id, const ParamTable& table)
{
    const float def = table.range(id).def;
    VRPC::addAngleParam(description, id, table.label(id), kSuperviseFlag, def, def);
}

void addSliderEntry(Tree& description, int32_t id, const ParamTable& table)
{
    const ParamRange range = table.range(id);
    const auto def = int32_t(range.def);
    VRPC::addSliderParam(description, id, table.label(id), def, def, range.uiMin, range.uiMax,
                         kSuperviseFlag);
}

void addGroupEntry(Tree& description, int32_t id, const ParamTable& table)
{
    VRPC::addStartGroup(description, id, table.label(id));
}

void addCheckboxEntry(Tree& description, int32_t id, bool value, const ParamTable& table)
{
    VRPC::addCheckboxParam(description, id, table.label(id), value, value, kSuperviseFlag);
}

} // namespace Pelqa::Params
