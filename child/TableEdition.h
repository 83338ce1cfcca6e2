#pragma once
// The parameter answers of an edition whose parameters are one table and one preset list. They
// are the same for every edition, so an edition names its table and list and is done:
//     using Handlers = Child::TableEdition<&paramTable, &presetList>;

#include "channel/Message.h"
#include "child/Reply.h"
#include "engines/common/params/EditionParams.h"

#include <cstdint>
#include <string>

namespace Pelqa::Child {

template <auto Table, auto Presets>
struct TableEdition {
    // The parameter description text.
    static std::string description() { return Params::descriptionText(Table(), Presets()); }

    // Sends the description as S2M_ParamStr answering waiter.
    static void onParamsSetup(uint64_t waiter)
    {
        sendReply(VRPC::S2M_ParamStr, waiter, description());
    }

    // The change text answering a change of id (the preset chooser forces the chosen preset's
    // values for the size class; any other change re-selects the matching preset or "Custom").
    static std::string onParamChanged(int32_t id, const std::string& values, int32_t resolutionClass)
    {
        return Params::paramChangeText(Table(), Presets(), id, values, resolutionClass);
    }
};

} // namespace Pelqa::Child
