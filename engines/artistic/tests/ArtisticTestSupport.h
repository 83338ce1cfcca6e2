#pragma once
// Values texts and preset look-ups shared by the Artistic tests.

#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/ArtisticPresets.h"

#include "channel/ParamDescription.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ArtisticTest {

using Pelqa::Artistic::GrafelArtistic_paramsUi;
using ParamRow = Pelqa::Params::ParamRow<GrafelArtistic_paramsUi>;

// The rows of the table that fill a field of the block (the 20 values a preset sets), in id order.
inline std::vector<ParamRow> valueRows()
{
    std::vector<ParamRow> rows;
    for (const ParamRow& row : Pelqa::Artistic::paramTable().rows) {
        if (row.flag || row.number)
            rows.push_back(row);
    }
    return rows;
}

// A values text as a plug-in writes it: every value of the block and the preset chooser p.
inline std::string valuesText(const GrafelArtistic_paramsUi& ui, int32_t p)
{
    Pelqa::Params::Tree values;
    auto add = [&](int32_t id, const std::string& value) {
        Pelqa::Params::Tree entry;
        entry.put("id", id);
        entry.put("value", value);
        values.add_child("param", entry);
    };
    add(31, std::to_string(p));
    for (const ParamRow& row : valueRows()) {
        if (row.flag)
            add(row.id, ui.*row.flag ? "true" : "false");
        else
            add(row.id, std::to_string(ui.*row.number));
    }
    return Pelqa::VRPC::serialize(values);
}

// Combobox value of a preset by name.
inline int32_t presetValue(const std::string& name)
{
    const auto& list = Pelqa::Artistic::presetList();
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].name == name)
            return int32_t(k) + 2;
    }
    throw std::runtime_error("no preset " + name);
}

inline const GrafelArtistic_paramsUi& variantOf(const std::string& name, int32_t resolutionClass)
{
    return Pelqa::Artistic::presetList()[size_t(presetValue(name) - 2)].variants[size_t(resolutionClass)];
}

} // namespace ArtisticTest
