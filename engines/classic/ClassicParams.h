#pragma once
// The Classic edition's parameter set: ids 1 to 26 in three groups (id 20 is named but never
// offered) plus the preset chooser 27, and the user-interface value block they fill.
// Everything about an id (label, kind, range, default, field) is one row of paramTable().

#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamTable.h"
#include "engines/common/params/ParamValues.h"

#include <QString>

#include <cstdint>

namespace Pelqa::Classic {

inline constexpr int32_t kPresetId = 27;

// The values of one parameter set, in the units of the table (sliders in their UI range, the
// hatching direction in whole degrees). Default-constructed it holds the table's defaults;
// presets store it per size class and the renderer converts it into the engine record. The
// field order is the engine's, not the ids': 10 comes before 9, and 16 before 14.
struct GrafelClassic_paramsUi {
    int32_t direction = 45;        // id 7
    int32_t lightness = 7;         // id 8
    int32_t edgesThickness = 7;    // id 10
    int32_t edgesAccuracy = 30;    // id 9
    int32_t maxStrokeLength = 40;  // id 11
    int32_t strokeDarkness = 17;   // id 12
    int32_t strokeRegion = 20;     // id 13
    bool colored = false;          // id 15
    int32_t saturation = 10;       // id 16
    int32_t number = 30;           // id 14
    int32_t grade = 80;            // id 17
    int32_t simplicity = 0;        // id 18
    bool preBlur = true;           // id 2
    int32_t radius = 4;            // id 3
    int32_t sigma = 3;             // id 4
    bool postProcessing = true;    // id 22
    int32_t postBlur = 21;         // id 23
    int32_t postNoise = 11;        // id 24
    int32_t postContrast = 10;     // id 25

    bool operator==(const GrafelClassic_paramsUi&) const = default;
};

// The description order (ids 1 to 26, 20 not offered) after the chooser; a chosen preset forces
// its 19 values in the engine's field order, the simplicity first.
const Params::ParamTable<GrafelClassic_paramsUi>& paramTable();

// Translated label (empty for endgroups and unknown ids).
QString paramLabel(int32_t id);
// Range row of the sliders and the angle (ids 3 to 25); every other id gets Params::kNoRange.
Params::ParamRange paramRange(int32_t id);

// The block from a values text: numbers truncated toward zero, a missing id as 0 or false.
GrafelClassic_paramsUi readParamsUi(const Params::Tree& values);
bool equalParamsUi(const GrafelClassic_paramsUi& a, const GrafelClassic_paramsUi& b);
// One preset file value (groups, the Post-Blur written under -1 and unknown ids are ignored).
void applyPresetParam(GrafelClassic_paramsUi& variant, int32_t id, const QString& valueText);

} // namespace Pelqa::Classic
