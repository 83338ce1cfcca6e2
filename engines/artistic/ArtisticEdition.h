#pragma once
// The Artistic edition: its parameter table, its built-in presets (":/presets/builtin.artistic"),
// the engine record of a frame and the drawing with FilterArtistic. The child core does the rest.

#include "child/Edition.h"
#include "engines/artistic/ArtisticCalc.h"
#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/filter/FilterArtistic.h"

namespace Pelqa::Artistic {

using ArtisticPreset = Params::Preset<GrafelArtistic_paramsUi>;

inline constexpr Child::Edition<GrafelArtistic_paramsUi, GrafelArtistic_paramsCalc> edition{
    &paramTable,
    ":/presets/builtin.artistic",
    [](const GrafelArtistic_paramsUi& ui, const VRPC::RenderRequestHeader& h) {
        return makeParamsCalc(ui, h.width, h.height, {h.sampleXNum, h.sampleXDen}, {h.sampleYNum, h.sampleYDen});
    },
    [](const Child::RenderFrame& frame, const GrafelArtistic_paramsCalc& calc, uint8_t* out, int32_t outStride) {
        FilterArtistic({frame.header.width, frame.header.height}, frame.rows, frame.stride, out, outStride, 0, calc);
    },
};

using Core = Child::EditionCore<&edition>;

} // namespace Pelqa::Artistic
