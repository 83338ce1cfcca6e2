#pragma once
// Values texts and preset look-ups shared by the Artistic tests.

#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/ArtisticEdition.h"

#include "engines/common/params/tests/EditionTestSupport.h"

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
    return Pelqa::ParamsTest::valuesText(ui, 31, p, valueRows());
}

// Combobox value of a preset by name.
inline int32_t presetValue(const std::string& name)
{
    return Pelqa::ParamsTest::presetValue(Pelqa::Artistic::Core::presetList(), name);
}

inline const GrafelArtistic_paramsUi& variantOf(const std::string& name, int32_t resolutionClass)
{
    return Pelqa::ParamsTest::variantOf(Pelqa::Artistic::Core::presetList(), name, resolutionClass);
}

} // namespace ArtisticTest
