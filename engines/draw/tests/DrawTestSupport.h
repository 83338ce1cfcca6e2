#pragma once
// Values texts and preset look-ups shared by the Esquisse edition's tests.

#include "engines/draw/DrawParams.h"
#include "engines/draw/DrawEdition.h"

#include "engines/common/params/tests/EditionTestSupport.h"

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
    return Pelqa::ParamsTest::valuesText(ui, 28, p, valueRows());
}

// Combobox value of a preset by name.
inline int32_t presetValue(const std::string& name)
{
    return Pelqa::ParamsTest::presetValue(Pelqa::Draw::Core::presetList(), name);
}

inline const GrafelDraw_paramsUi& variantOf(const std::string& name, int32_t resolutionClass)
{
    return Pelqa::ParamsTest::variantOf(Pelqa::Draw::Core::presetList(), name, resolutionClass);
}

} // namespace DrawTest
