#pragma once
// The answer to a parameter change, the same in every edition: choosing a preset forces all of
// its values for the frame's size class; any other change re-selects the first preset whose
// variant equals the current values, or "Custom" (value 1).

#include "engines/common/params/BlockFields.h"
#include "engines/common/params/Presets.h"

#include <span>

namespace Pelqa::Params {

template <class Block>
struct PresetChangeContext {
    int32_t presetId;                               // id of the preset combobox
    std::span<const BlockField<Block>> fields;      // values a preset sets, in forcing order
    ParamRange (*range)(int32_t);
    const std::vector<Preset<Block>>& presets;
};

// The change tree for a change of id with the current values; empty when nothing must change.
template <class Block>
Tree presetChangeAnswer(const PresetChangeContext<Block>& context, int32_t id, const Tree& values,
                        int32_t resolutionClass)
{
    Tree changes;
    const int32_t p = getIntValue(values, context.presetId);
    const Block* chosen = presetVariant(context.presets, p, resolutionClass);
    if (id == context.presetId && chosen) {
        forceBlock(changes, context.fields, *chosen);
        return changes;
    }

    const Block block = readBlock<Block>(values, context.fields, context.range);
    if (p >= 2) {
        // A value beyond the list is left alone; a preset still matching stays chosen.
        if (!chosen || *chosen == block)
            return changes;
    }
    // A preset shown here no longer matches, so the chooser moves (to a match or "Custom");
    // with "Custom" (or nothing) shown, only a match moves it.
    const int32_t match = matchingPresetValue(context.presets, block, resolutionClass);
    if (p >= 2 || match >= 2)
        putIntValue(changes, context.presetId, match);
    return changes;
}

} // namespace Pelqa::Params
