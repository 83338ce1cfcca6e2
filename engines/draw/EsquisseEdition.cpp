// The Esquisse child program's handlers for the shared dispatcher.

#include "child/EditionHandlers.h"
#include "engines/common/params/ParamValues.h"
#include "engines/draw/DrawHandlers.h"
#include "engines/draw/DrawRenderer.h"

namespace Pelqa::Child {

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{
        &Draw::onParamsSetup,
        &Draw::onParamChanged,
        &Params::onUpdateUI,
        &Draw::vrpc_renderer,
    };
    return handlers;
}

} // namespace Pelqa::Child
