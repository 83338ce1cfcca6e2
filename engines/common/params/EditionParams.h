#pragma once
// What an edition's parameter handlers answer, written once over the edition's table and preset
// list: the description text (M2S_ParamsSetup), the change text (M2S_ParamChanged) and the
// values a frame is drawn with (M2S_Render). An edition's handlers are one call each.

#include "engines/common/params/ParamTable.h"
#include "engines/common/params/PresetChanges.h"
#include "engines/common/params/Presets.h"
#include "engines/common/params/ResolutionClass.h"

#include "channel/ParamDescription.h"

#include <string>
#include <vector>

namespace Pelqa::Params {

// The description text: the chooser with "Custom" and every preset, then the table.
template <class Block>
std::string descriptionText(const ParamTable<Block>& table, const std::vector<Preset<Block>>& presets)
{
    return VRPC::serialize(describeParams(table, presetComboItems(presets)));
}

// The change text answering a change of id; a size class outside the three is read as SD
// rather than indexing past the variants.
template <class Block>
std::string paramChangeText(const ParamTable<Block>& table, const std::vector<Preset<Block>>& presets,
                            int32_t id, const std::string& values, int32_t resolutionClass)
{
    if (resolutionClass < 0 || resolutionClass >= kResolutionClassCount)
        resolutionClass = kSD;
    return VRPC::serialize(
        presetChangeAnswer(table, presets, id, VRPC::deserialize(values), resolutionClass));
}

// The values a frame of width x height is drawn with: those of the values text, or, when the
// host kind is 0 and the chooser names a built-in preset, that preset's variant for the frame's
// size class. Hosts of kind 1 and 2 apply presets themselves and send their values.
template <class Block>
Block renderParamsUi(const ParamTable<Block>& table, const std::vector<Preset<Block>>& presets,
                     const Tree& values, int32_t width, int32_t height, int32_t hostKind)
{
    const Block fromText = readParamsUi(table, values);
    if (hostKind != 0)
        return fromText;
    const int32_t p = getIntValue(values, table.presetId);
    const Block* preset = presetVariant(presets, p, resolutionClass(width, height));
    return preset ? *preset : fromText;
}

} // namespace Pelqa::Params
