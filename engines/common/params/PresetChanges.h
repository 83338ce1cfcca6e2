#pragma once
// The answer to a parameter change, the same in every edition: choosing a preset forces all of
// its values for the frame's size class; any other change re-selects the first preset whose
// variant equals the current values, or "Custom" (value 1).

#include "engines/common/params/ParamTable.h"
#include "engines/common/params/Presets.h"

#include <vector>

namespace Pelqa::Params {

// The change tree for a change of id with the current values; empty when nothing must change.
// resolutionClass must be a ResolutionClass.
template <class Block>
Tree presetChangeAnswer(const ParamTable<Block>& table, const std::vector<Preset<Block>>& presets, int32_t id,
                        const Tree& values, int32_t resolutionClass)
{
    Tree changes;
    const int32_t p = getIntValue(values, table.presetId);
    const Block* chosen = presetVariant(presets, p, resolutionClass);
    if (id == table.presetId && chosen) {
        forcePresetValues(table, changes, *chosen);
        return changes;
    }

    const Block block = readParamsUi(table, values);
    if (p >= 2) {
        // A value beyond the list is left alone; a preset still matching stays chosen.
        if (!chosen || *chosen == block)
            return changes;
    }
    // A preset shown here no longer matches, so the chooser moves (to a match or "Custom");
    // with "Custom" (or nothing) shown, only a match moves it.
    const int32_t match = matchingPresetValue(presets, block, resolutionClass);
    if (p >= 2 || match >= 2)
        putIntValue(changes, table.presetId, match);
    return changes;
}

} // namespace Pelqa::Params
