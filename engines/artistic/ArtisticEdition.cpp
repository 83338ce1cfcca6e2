// The Artistic child program's handlers for the shared dispatcher.

#include "child/EditionHandlers.h"

#include "engines/artistic/ArtisticHandlers.h"
#include "engines/artistic/ArtisticRenderer.h"
#include "engines/common/params/ParamValues.h"

namespace Pelqa::Child {

const EditionHandlers& editionHandlers()
{
    static const EditionHandlers handlers{
        &Artistic::onParamsSetup,
        &Artistic::onParamChanged,
        &Params::onUpdateUI,
        &Artistic::vrpc_renderer,
    };
    return handlers;
}

} // namespace Pelqa::Child
