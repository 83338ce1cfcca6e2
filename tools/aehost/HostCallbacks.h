#pragma once
// What the test host hands a plug-in besides the records: the basic suite and the suites it
// serves, the interaction and utility callbacks, and the host memory handles. Each callback
// checks the protocol against the command running on the calling thread (CommandContext) and
// reports what is wrong through the installed HostHooks.

#include "plugins/aftereffects/api/AeEffect.h"
#include "tools/aehost/AeHost.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Pelqa::AeTestHost {

// The command a host thread is running, with what its callbacks collect.
struct CommandContext {
    PF_Cmd cmd = -1;
    bool inCommand = false;
    // Suites acquired and not yet released.
    std::multiset<std::pair<std::string, A_long>>* suites = nullptr;
    // Records added during parameter set-up.
    std::vector<std::unique_ptr<ParamRecord>>* added = nullptr;
    // Worlds the command was given.
    std::set<const PF_EffectWorld*>* worlds = nullptr;
    // A callback answered with an error during the command: the host has reported that one
    // itself, and the plug-in passes it back.
    bool hostRefused = false;
};
CommandContext& commandContext();

// The host the callbacks report to (null: none).
void setHostHooks(HostHooks* hooks);

const SPBasicSuite* basicSuite();
PF_UtilCallbacks* utilCallbacks();
// add_param and abort; every other slot reports a call as a violation.
PF_InteractCallbacks interactCallbacks();
PF_Err abortCallback(PF_ProgPtr effect);

// Host memory handles not yet disposed of.
int liveHandleCount();

std::string recordName(const PF_ParamDef& def);

} // namespace Pelqa::AeTestHost
