#pragma once
// One host command in progress: the entry's arguments and the suites acquired for it. Built on
// the stack by every entry call and dropped at its end.

#include "plugins/aftereffects/SuiteHandler.h"
#include "plugins/aftereffects/api/AeEffect.h"

#include <string>
#include <string_view>

namespace Pelqa::AE {

struct AEPlugin {
    AEPlugin(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef* o, void* e)
        : suites(in ? in->pica_basicP : nullptr), in_data(in), out_data(out), params(p), output(o), extra(e)
    {
    }

    // Runs one command; an int thrown by a handler (a missing suite) is its result.
    PF_Err dispatch(PF_Cmd cmd);

    SuiteHandler suites;
    PF_InData* in_data;
    PF_OutData* out_data;
    PF_ParamDef** params;
    PF_LayerDef* output;
    void* extra;
};

// Text shortened to at most limit bytes: a path in it loses its first folders (to "...") before
// anything else, then the end is cut at a character boundary.
std::string fitMessage(std::string_view text, size_t limit);
// Writes text into out_data->return_msg, fitted to its 256 bytes and always terminated, and asks
// the host to show it as an error.
void setErrorMessage(PF_OutData* out, std::string_view text);
// Logs why a command failed, shows it to the user and returns PF_Interrupt_CANCEL.
PF_Err failCommand(AEPlugin& plugin, std::string_view why);

// The handlers of the individual commands.
PF_Err CmdGlobalSetup(AEPlugin& plugin);
PF_Err CmdParamsSetup(AEPlugin& plugin);
PF_Err CmdRender(AEPlugin& plugin);
PF_Err CmdParamChanged(AEPlugin& plugin);
PF_Err CmdUserChangedParam(AEPlugin& plugin);

} // namespace Pelqa::AE
