/*
 * Answers the child core's parameter requests for Draw by handing this edition's parameter table
 * and preset list to the shared Params text builders; onParamsSetup sends that description back as
 * an S2M_ParamStr reply to the given waiter.
 */
#include "engines/draw/DrawHandlers.h"

#include "engines/common/params/EditionParams.h"
#include "engines/draw/DrawParams.h"
#include "engines/draw/DrawPresets.h"

#include "channel/Message.h"
#include "child/Reply.h"

namespace Pelqa::Draw {

std::string paramsDescription()
{
    return Params::descriptionText(paramTable(), presetList());
}

void onParamsSetup(uint64_t waiter)
{
    Child::sendReply(VRPC::S2M_ParamStr, waiter, paramsDescription());
}

std::string onParamChanged(int32_t id, const std::string& values, int32_t resolutionClass)
{
    return Params::paramChangeText(paramTable(), presetList(), id, values, resolutionClass);
}

} // namespace Pelqa::Draw
