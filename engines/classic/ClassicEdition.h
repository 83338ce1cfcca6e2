#pragma once
// The Classic edition: its parameter table, its built-in presets (":/presets/builtin.classic"),
// the engine record of a frame and the drawing with FilterClassic. The child core does the rest.

#include "child/Edition.h"
#include "engines/classic/ClassicCalc.h"
#include "engines/classic/ClassicParams.h"
#include "engines/classic/filter/FilterClassic.h"

namespace Pelqa::Classic {

using ClassicPreset = Params::Preset<GrafelClassic_paramsUi>;

inline constexpr Child::Edition<GrafelClassic_paramsUi, ClassicFrame> edition{
    &paramTable,
    ":/presets/builtin.classic",
    [](const GrafelClassic_paramsUi& ui, const VRPC::RenderRequestHeader& h) {
        return makeParamsCalc(ui, h.width, h.height, {h.sampleXNum, h.sampleXDen}, {h.sampleYNum, h.sampleYDen});
    },
    [](const Child::RenderFrame& frame, const ClassicFrame& f, uint8_t* out, int32_t outStride) {
        const VRPC::RenderRequestHeader& h = frame.header;
        FilterClassic({h.width, h.height}, frameNumber(h.time, h.timeStep), frame.rows, frame.stride, out,
                      outStride, 0, f.calc, f.scale, f.step);
    },
};

using Core = Child::EditionCore<&edition>;

} // namespace Pelqa::Classic
