#include "engines/draw/DrawRenderer.h"

#include "engines/common/params/EditionParams.h"
#include "engines/draw/DrawCalc.h"
#include "engines/draw/DrawPresets.h"
#include "engines/draw/filter/FilterDraw.h"

#include "child/RenderBoundary.h"

namespace Pelqa::Draw {

GrafelDraw_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind)
{
    return Params::renderParamsUi(paramTable(), presetList(), values, width, height, hostKind);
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
