// The Classic child program's handlers for the shared dispatcher.

#include "child/EditionHandlers.h"

#include "engines/classic/ClassicHandlers.h"
#include "engines/classic/ClassicRenderer.h"
#include "engines/common/params/ParamValues.h"

namespace Pelqa::Child {

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{
        &Classic::onParamsSetup,
        &Classic::onParamChanged,
        &Params::onUpdateUI,
        &Classic::vrpc_renderer,
    };
    return handlers;
}

} // namespace Pelqa::Child
