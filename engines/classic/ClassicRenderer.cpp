#include "engines/classic/ClassicRenderer.h"

#include "engines/classic/ClassicCalc.h"
#include "engines/classic/ClassicPresets.h"
#include "engines/classic/filter/FilterClassic.h"
#include "engines/common/params/EditionParams.h"

#include "child/RenderBoundary.h"

namespace Pelqa::Classic {

void vrpc_renderer(const Child::RenderFrame& frame, const Params::Tree& values, int32_t hostKind,
                   uint8_t* out, int32_t outStride)
{
    const VRPC::RenderRequestHeader& h = frame.header;
    const GrafelClassic_paramsUi ui =
        Params::renderParamsUi(paramTable(), presetList(), values, h.width, h.height, hostKind);
    const ClassicFrame f =
        makeParamsCalc(ui, h.width, h.height, {h.sampleXNum, h.sampleXDen}, {h.sampleYNum, h.sampleYDen});
    FilterClassic({h.width, h.height}, frameNumber(h.time, h.timeStep), frame.rows, frame.stride, out,
                  outStride, 0, f.calc, f.scale, f.step);
}

} // namespace Pelqa::Classic
