#include "engines/artistic/ArtisticRenderer.h"

#include "engines/artistic/ArtisticCalc.h"
#include "engines/artistic/ArtisticPresets.h"
#include "engines/artistic/filter/FilterArtistic.h"

#include "child/RenderBoundary.h"

namespace Pelqa::Artistic {

GrafelArtistic_paramsUi renderParams(const Params::Tree& values, int32_t width, int32_t height, int32_t hostKind)
{
    return Params::renderParamsUi(paramTable(), presetList(), values, width, height, hostKind);
}

void vrpc_renderer(const Child::RenderFrame& frame, const Params::Tree& values, int32_t hostKind,
                   uint8_t* out, int32_t outStride)
{
    const VRPC::RenderRequestHeader& h = frame.header;
    const GrafelArtistic_paramsUi ui = renderParams(values, h.width, h.height, hostKind);
    const GrafelArtistic_paramsCalc calc =
        makeParamsCalc(ui, h.width, h.height, {h.sampleXNum, h.sampleXDen}, {h.sampleYNum, h.sampleYDen});
    FilterArtistic({h.width, h.height}, frame.rows, frame.stride, out, outStride, 0, calc);
}

} // namespace Pelqa::Artistic
