#include "engines/draw/DrawRenderer.h"

#include "engines/common/params/ResolutionClass.h"
#include "engines/draw/DrawCalc.h"
#include "engines/draw/DrawPresets.h"
#include "engines/draw/filter/FilterDraw.h"

#include "child/RenderBoundary.h"

namespace Pelqa::Draw {

GrafelDraw_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind)
{
    const GrafelDraw_paramsUi fromText = readParamsUi(values);
    // Hosts of kind 1 and 2 apply presets themselves and send their values.
    if (hostKind != 0)
        return fromText;
    const int32_t p = Params::getIntValue(values, kPresetId);
    const GrafelDraw_paramsUi* preset =
        Params::presetVariant(presetList(), p, Params::resolutionClass(width, height));
    return preset ? *preset : fromText;
}

void vrpc_renderer(const Child::RenderFrame& frame, const Params::Tree& values, int32_t hostKind,
                   uint8_t* out, int32_t outStride)
{
    const VRPC::RenderRequestHeader& h = frame.header;
    // The sampling ratios and the time fields do not change the drawing.
    const GrafelDraw_paramsCalc calc = makeParamsCalc(renderParams(values, h.width, h.height, hostKind));
    FilterDraw({h.width, h.height}, frame.rows, frame.stride, out, outStride, calc);
}

} // namespace Pelqa::Draw
