#pragma once
// Values texts and preset look-ups shared by the Classic edition's tests.

#include "engines/classic/ClassicParams.h"
#include "engines/classic/ClassicEdition.h"

#include "engines/common/params/tests/EditionTestSupport.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ClassicTest {

using Pelqa::Classic::GrafelClassic_paramsUi;
using ParamRow = Pelqa::Params::ParamRow<GrafelClassic_paramsUi>;

// The ids of the block's fields in the block's own order.
inline const std::vector<int32_t> kFieldOrder{7, 8, 10, 9, 11, 12, 13, 15, 16, 14, 17, 18, 2, 3, 4, 22, 23, 24, 25};

inline const ParamRow& rowOf(int32_t id)
{
    const ParamRow* row = Pelqa::Params::findRow(Pelqa::Classic::paramTable(), id);
    if (!row)
        throw std::runtime_error("no row " + std::to_string(id));
    return *row;
}

// The block as a list of numbers in its field order (flags as 0 or 1).
inline std::vector<int32_t> fieldsOf(const GrafelClassic_paramsUi& ui)
{
    std::vector<ParamRow> rows;
    for (int32_t id : kFieldOrder)
        rows.push_back(rowOf(id));
    return Pelqa::ParamsTest::blockValues(ui, rows);
}

// A values text as a plug-in writes it: every value of the block, in id order, and the preset
// chooser p.
inline std::string valuesText(const GrafelClassic_paramsUi& ui, int32_t p)
{
    std::vector<ParamRow> rows;
    for (int32_t id = 1; id <= 26; ++id) {
        const ParamRow* row = Pelqa::Params::findRow(Pelqa::Classic::paramTable(), id);
        if (row && (row->flag || row->number))
            rows.push_back(*row);
    }
    return Pelqa::ParamsTest::valuesText(ui, 27, p, rows);
}

// Combobox value of a preset by name.
inline int32_t presetValue(const std::string& name)
{
    return Pelqa::ParamsTest::presetValue(Pelqa::Classic::Core::presetList(), name);
}

inline const GrafelClassic_paramsUi& variantOf(const std::string& name, int32_t resolutionClass)
{
    return Pelqa::ParamsTest::variantOf(Pelqa::Classic::Core::presetList(), name, resolutionClass);
}

} // namespace ClassicTest
