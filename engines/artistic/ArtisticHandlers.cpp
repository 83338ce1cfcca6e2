/*
 * Answers the child core's parameter requests for Artistic: setup gets the serialized parameter
 * description with the preset list as combo items, and a parameter change gets the serialized tree
 * of values the shared preset-change logic derives from the incoming values.
 */
#include "engines/artistic/ArtisticHandlers.h"

#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/ArtisticPresets.h"
#include "engines/common/params/PresetChanges.h"

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "child/HostState.h"
#include "child/Reply.h"

namespace Pelqa::Artistic {

std::string paramsDescription()
{
    return VRPC::serialize(describeParams(Params::presetComboItems(presetList())));
}

void onParamsSetup(uint64_t waiter)
{
    Child::sendReply(VRPC::S2M_ParamStr, waiter, paramsDescription());
}

std::string onParamChanged(int32_t id, const std::string& values, int32_t resolutionClass)
{
    // A resolution class outside 0 to kPresetVariantCount - 1 falls back to the SD class instead
    // of indexing past the preset variants.
    if (resolutionClass < 0 || resolutionClass >= int32_t(Params::kPresetVariantCount))
        resolutionClass = Child::ResolutionSD;
    const Params::PresetChangeContext<GrafelArtistic_paramsUi> context{
        kPresetId, paramsUiFields(), &paramRange, presetList()};
    const Params::Tree changes =
        Params::presetChangeAnswer(context, id, VRPC::deserialize(values), resolutionClass);
    return VRPC::serialize(changes);
}

} // namespace Pelqa::Artistic
