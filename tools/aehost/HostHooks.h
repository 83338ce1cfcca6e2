#pragma once
// What the plug-in's callbacks need of the host: somewhere to report violations, and the two
// callbacks that change the host's own state.

#include "plugins/aftereffects/api/AeEffect.h"

#include <string>

namespace Pelqa::AeTestHost {

class HostHooks {
public:
    virtual void violation(std::string text) = 0;
    virtual PF_Err updateParamUI(PF_ParamIndex index, const PF_ParamDef* def) = 0;
    virtual PF_Err registerWithAEGP(const A_char* name, AEGP_PluginID* id) = 0;
    // Whether the user has interrupted the work in progress (the abort callback).
    virtual bool abortRequested() const = 0;

protected:
    ~HostHooks() = default;
};

} // namespace Pelqa::AeTestHost
