#pragma once
// Built-in presets, generic over an edition's parameter table. A preset holds one value block
// per size class (ResolutionClass), each filled from the preset file through the table.

#include "engines/common/params/ParamTable.h"
#include "engines/common/params/PresetFile.h"
#include "engines/common/params/ResolutionClass.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Pelqa::Params {

template <class Block>
struct Preset {
    std::string name;   // UTF-8, as in the file
    std::array<Block, kResolutionClassCount> variants{};   // indexed by ResolutionClass
};

// Every preset of a file, sorted by name (byte-wise, a prefix first). A name met again adds its
// values to the record already read, so one name in three elements makes one preset; a variant
// the file does not fill keeps the default block.
template <class Block>
std::vector<Preset<Block>> load_presets(const ParamTable<Block>& table, const QString& path)
{
    std::vector<Preset<Block>> presets;
    for (const PresetElement& element : readPresetFile(path)) {
        auto record = std::find_if(presets.begin(), presets.end(),
                                   [&](const Preset<Block>& p) { return p.name == element.name; });
        if (record == presets.end()) {
            presets.push_back(Preset<Block>{element.name, {}});
            record = presets.end() - 1;
        }
        Block& variant = record->variants[size_t(element.variant)];
        for (const auto& [id, text] : element.values)
            applyPresetParam(table, variant, id, text);
    }
    // std::string's ordering is the byte-wise one the combobox order relies on.
    std::stable_sort(presets.begin(), presets.end(),
                     [](const Preset<Block>& a, const Preset<Block>& b) { return a.name < b.name; });
    return presets;
}

// The list an edition keeps for the whole process: "Default" (the default block in every variant)
// first, so that combobox value 2 always means "Default", then the file's presets. Each edition
// holds the result in a function-local static, whose initialisation C++ runs once and makes
// concurrent first callers wait for.
template <class Block>
std::vector<Preset<Block>> buildPresetList(const ParamTable<Block>& table, const QString& path)
{
    std::vector<Preset<Block>> list = load_presets(table, path);
    const std::string name = QCoreApplication::translate("Preset", "Default").toUtf8().toStdString();
    list.insert(list.begin(), Preset<Block>{name, {}});
    return list;
}

// Combobox items of the preset chooser: "Custom" (value 1), then every preset (value k + 2 for
// list position k), joined with '|'.
template <class Block>
std::string presetComboItems(const std::vector<Preset<Block>>& list)
{
    std::string items = QCoreApplication::translate("Preset", "Custom").toUtf8().toStdString();
    for (const Preset<Block>& preset : list) {
        items += '|';
        items += preset.name;
    }
    return items;
}

// The block of combobox value p for a size class, or nullptr for 0, 1 ("Custom") and values
// beyond the list. The class must be a ResolutionClass.
template <class Block>
const Block* presetVariant(const std::vector<Preset<Block>>& list, int32_t p, int32_t resolutionClass)
{
    if (p < 2 || size_t(p - 2) >= list.size())
        return nullptr;
    return &list[size_t(p - 2)].variants[size_t(resolutionClass)];
}

// Combobox value of the first preset whose variant for the size class equals the block, or 1
// ("Custom") when none does.
template <class Block>
int32_t matchingPresetValue(const std::vector<Preset<Block>>& list, const Block& block, int32_t resolutionClass)
{
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].variants[size_t(resolutionClass)] == block)
            return int32_t(k) + 2;
    }
    return 1;
}

} // namespace Pelqa::Params
