#pragma once
// Values texts and preset look-ups shared by the Esquisse edition's tests.

#include "engines/draw/DrawParams.h"
#include "engines/draw/DrawPresets.h"

#include "channel/ParamDescription.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace DrawTest {

using Pelqa::Draw::GrafelDraw_paramsUi;
using ParamRow = Pelqa::Params::ParamRow<GrafelDraw_paramsUi>;

// The rows that fill a field of the block (the 15 values a preset sets), in the order a chosen
// preset forces them: 5, 2, 6, 9, 10, 11, 14, 17, 18, 19, 20, 23, 24, 25, 26.
inline std::vector<ParamRow> valueRows()
{
    std::vector<ParamRow> rows;
    for (int32_t id : Pelqa::Draw::paramTable().forceOrder)
        rows.push_back(*Pelqa::Params::findRow(Pelqa::Draw::paramTable(), id));
    return rows;
}

// A values text as a plug-in writes it: every value of the block and the preset chooser p.
inline std::string valuesText(const GrafelDraw_paramsUi& ui, int32_t p)
{
    Pelqa::Params::Tree values;
    auto add = [&](int32_t id, const std::string& value) {
        Pelqa::Params::Tree entry;
        entry.put("id", id);
        entry.put("value", value);
        values.add_child("param", entry);
    };
    add(28, std::to_string(p));
    for (const ParamRow& field : valueRows()) {
        if (field.flag)
            add(field.id, ui.*field.flag ? "true" : "false");
        else
            add(field.id, std::to_string(ui.*field.number));
    }
    return Pelqa::VRPC::serialize(values);
}

// Combobox value of a preset by name.
inline int32_t presetValue(const std::string& name)
{
    const auto& list = Pelqa::Draw::presetList();
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].name == name)
            return int32_t(k) + 2;
    }
    throw std::runtime_error("no preset " + name);
}

inline const GrafelDraw_paramsUi& variantOf(const std::string& name, int32_t resolutionClass)
{
    return Pelqa::Draw::presetList()[size_t(presetValue(name) - 2)].variants[size_t(resolutionClass)];
}

} // namespace DrawTest
