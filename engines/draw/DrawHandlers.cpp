#include "engines/draw/DrawHandlers.h"

#include "engines/common/params/PresetChanges.h"
#include "engines/draw/DrawParams.h"
#include "engines/draw/DrawPresets.h"

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "engines/common/params/ResolutionClass.h"
#include "child/Reply.h"

namespace Pelqa::Draw {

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
    if (resolutionClass < 0 || resolutionClass >= int32_t(Params::kPresetVariantCount))
        resolutionClass = Params::ResolutionSD;
    const Params::PresetChangeContext<GrafelDraw_paramsUi> context{
        kPresetId, paramsUiFields(), &paramRange, presetList()};
    return VRPC::serialize(Params::presetChangeAnswer(context, id, VRPC::deserialize(values), resolutionClass));
}

} // namespace Pelqa::Draw
