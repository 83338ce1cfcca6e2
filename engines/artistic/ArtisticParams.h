#pragma once
// The Artistic edition's parameter set: ids 1 to 30 in groups plus the preset chooser 31, and
// the user-interface value block they fill. Everything about an id (label, kind, range, default,
// field) is one row of paramTable().

#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamTable.h"
#include "engines/common/params/ParamValues.h"

#include <QString>

#include <cstdint>

namespace Pelqa::Artistic {

inline constexpr int32_t kPresetId = 31;

// The values of one parameter set, in the units of the table (sliders in their UI range, the
// angle in whole degrees). Default-constructed it holds the table's defaults; presets store it
// per size class and the renderer converts it into the engine record.
struct GrafelArtistic_paramsUi {
    bool blackWhite = false;        // id 6
    int32_t accuracy = 70;          // id 14
    int32_t edgeAccuracy = 50;      // id 21
    int32_t maxStrokeLength = 100;  // id 11
    int32_t strokeWidth = 50;       // id 12
    int32_t edgeWidth = 60;         // id 20
    int32_t strokeLightness = 60;   // id 13
    int32_t edgeLightness = 70;     // id 22
    int32_t numberOfStrokes = 50;   // id 10
    int32_t edgeStrokes = 13;       // id 19
    int32_t angle = 45;             // id 15
    int32_t edgeLevel = 10;         // id 23
    int32_t grade = 90;             // id 16
    int32_t simplicity = 50;        // id 7
    bool preBlur = true;            // id 2
    int32_t radius = 3;             // id 3
    bool postProcessing = true;     // id 26
    int32_t postBlur = 40;          // id 27
    int32_t postNoise = 16;         // id 28
    int32_t postContrast = 15;      // id 29

    bool operator==(const GrafelArtistic_paramsUi&) const = default;
};

// Ids 1 to 31 in ascending order; a chosen preset forces its 20 values in that order too.
const Params::ParamTable<GrafelArtistic_paramsUi>& paramTable();

// Translated label (empty for endgroups and unknown ids).
QString paramLabel(int32_t id);
// Range row of the sliders and the angle (ids 3 to 29); every other id gets Params::kNoRange.
Params::ParamRange paramRange(int32_t id);

// The block from a values text: numbers truncated toward zero, a missing id as 0 or false.
GrafelArtistic_paramsUi readParamsUi(const Params::Tree& values);
bool equalParamsUi(const GrafelArtistic_paramsUi& a, const GrafelArtistic_paramsUi& b);
// One preset file value (groups and unknown ids are ignored).
void applyPresetParam(GrafelArtistic_paramsUi& variant, int32_t id, const QString& valueText);

} // namespace Pelqa::Artistic
