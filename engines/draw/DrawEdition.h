#pragma once
// The Esquisse edition around the Draw engine: its parameter table, its built-in presets
// (":/presets/builtin.esquisse"), the engine record of a frame and the drawing with FilterDraw.
// The child core does the rest.

#include "child/Edition.h"
#include "engines/draw/DrawCalc.h"
#include "engines/draw/DrawParams.h"
#include "engines/draw/filter/FilterDraw.h"

namespace Pelqa::Draw {

using DrawPreset = Params::Preset<GrafelDraw_paramsUi>;

inline constexpr Child::Edition<GrafelDraw_paramsUi, GrafelDraw_paramsCalc> edition{
    &paramTable,
    ":/presets/builtin.esquisse",
    // The sampling ratios and the time fields do not change the drawing.
    [](const GrafelDraw_paramsUi& ui, const VRPC::RenderRequestHeader&) { return makeParamsCalc(ui); },
    [](const Child::RenderFrame& frame, const GrafelDraw_paramsCalc& calc, uint8_t* out, int32_t outStride) {
        FilterDraw({frame.header.width, frame.header.height}, frame.rows, frame.stride, out, outStride, calc);
    },
};

using Core = Child::EditionCore<&edition>;

} // namespace Pelqa::Draw
