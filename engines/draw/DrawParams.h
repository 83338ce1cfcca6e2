#pragma once
// The Esquisse edition's parameter set: ids 1 to 27 in groups plus the preset chooser 28, and
// the user-interface value block they fill. Everything about an id (label, kind, range, default,
// field) is one row of paramTable().

#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamTable.h"
#include "engines/common/params/ParamValues.h"

#include <QString>

#include <cstdint>

namespace Pelqa::Draw {

inline constexpr int32_t kPresetId = 28;

// The values of one parameter set in the units of the table (sliders in their UI range).
// Default-constructed it holds the table's defaults; presets store it per size class and the
// renderer converts it into the engine record.
struct GrafelDraw_paramsUi {
    bool blackWhite = true;        // id 5
    int32_t refine = 70;           // id 2
    int32_t width = 45;            // id 6
    int32_t simpleLoD = 60;        // id 9
    int32_t minLength = 30;        // id 10
    int32_t simpleTone = 75;       // id 11
    int32_t complexLoD = 60;       // id 14
    int32_t numStrokes = 6;        // id 17
    int32_t shadingTone = 10;      // id 18
    int32_t dispersion = 30;       // id 19
    int32_t grade = 50;            // id 20
    bool postProcessing = true;    // id 23
    int32_t postBlur = 40;         // id 24
    int32_t postNoise = 10;        // id 25
    int32_t postContrast = 15;     // id 26

    bool operator==(const GrafelDraw_paramsUi&) const = default;
};

// Ids 1 to 28 in ascending order; a chosen preset forces its 15 values in the order of the
// block (5, 2, 6, 9, ...).
const Params::ParamTable<GrafelDraw_paramsUi>& paramTable();

// Translated label (empty for endgroups and unknown ids).
QString paramLabel(int32_t id);
// Range row of the sliders (ids 2 to 26); every other id gets Params::kNoRange.
Params::ParamRange paramRange(int32_t id);

// The block from a values text: numbers truncated toward zero, a missing id as 0 or false.
GrafelDraw_paramsUi readParamsUi(const Params::Tree& values);

// One preset file value (groups, the chooser and unknown ids are ignored).
void applyPresetParam(GrafelDraw_paramsUi& variant, int32_t id, const QString& valueText);

} // namespace Pelqa::Draw
