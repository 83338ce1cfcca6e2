#pragma once
// What the editions' parameter tests build the same way: a values text as a plug-in writes it,
// preset look-ups by name, and the golden description file.

#include "engines/common/params/ParamTable.h"
#include "engines/common/params/ParamValues.h"

#include "channel/ParamDescription.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Pelqa::ParamsTest {

// A values text as a plug-in writes it: the preset chooser `chooserId` set to p, then every row's
// value from ui in the rows' order.
template <class Block>
std::string valuesText(const Block& ui, int32_t chooserId, int32_t p, const std::vector<Params::ParamRow<Block>>& rows)
{
    Params::Tree values;
    auto add = [&](int32_t id, const std::string& value) {
        Params::Tree entry;
        entry.put("id", id);
        entry.put("value", value);
        values.add_child("param", entry);
    };
    add(chooserId, std::to_string(p));
    for (const Params::ParamRow<Block>& row : rows) {
        if (row.flag)
            add(row.id, ui.*row.flag ? "true" : "false");
        else
            add(row.id, std::to_string(ui.*row.number));
    }
    return VRPC::serialize(values);
}

// The values of the rows in the rows' order, switches as 1 and 0.
template <class Block>
std::vector<int32_t> blockValues(const Block& ui, const std::vector<Params::ParamRow<Block>>& rows)
{
    std::vector<int32_t> values;
    for (const Params::ParamRow<Block>& row : rows)
        values.push_back(row.flag ? int32_t(ui.*row.flag) : ui.*row.number);
    return values;
}

// An answer to a change that forces every row's value of ui, in the rows' order.
template <class Block>
std::string forcedAnswer(const Block& ui, const std::vector<Params::ParamRow<Block>>& rows)
{
    std::string text;
    for (const Params::ParamRow<Block>& row : rows) {
        const std::string value = row.flag ? (ui.*row.flag ? "true" : "false") : std::to_string(ui.*row.number);
        text += "param\n{\n    id " + std::to_string(row.id) + "\n    value " + value + "\n    force true\n}\n";
    }
    return text;
}

// An answer to a change that shows preset p on the chooser `chooserId`.
inline std::string presetAnswer(int32_t chooserId, int32_t p)
{
    return "param\n{\n    id " + std::to_string(chooserId) + "\n    value " + std::to_string(p) + "\n}\n";
}

// Combobox value of a preset by name (the chooser counts from 2).
template <class PresetList>
int32_t presetValue(const PresetList& list, const std::string& name)
{
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].name == name)
            return int32_t(k) + 2;
    }
    throw std::runtime_error("no preset " + name);
}

template <class PresetList>
const auto& variantOf(const PresetList& list, const std::string& name, int32_t resolutionClass)
{
    return list[size_t(presetValue(list, name) - 2)].variants[size_t(resolutionClass)];
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Pelqa::ParamsTest
