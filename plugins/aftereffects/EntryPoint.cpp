// The bundle's one export and the command dispatcher. EntryPointFunc is the boundary to the
// host: nothing is thrown across it.

#include "channel/Message.h"
#include "channel/RpcLog.h"
#include "plugins/aftereffects/AEPlugin.h"
#include "plugins/aftereffects/AeIdentity.h"
#include "plugins/aftereffects/Connection.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/aftereffects/StateMap.h"

#include <exception>
#include <new>
#include <string>

namespace Pelqa::AE {

namespace {

constexpr char kAboutFormat[] = "PELQA %s\rv%s";
static_assert(sizeof(kAboutFormat) + sizeof(kProductName) + sizeof(kProductVersion) <= PF_MAX_EFFECT_MSG_LEN,
              "the About text must fit the host's message buffer");

// No deadline: the child answers when the user closes its About box.
PF_Err doDialog(AEPlugin& plugin)
{
    VRPC::Message reply;
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_DoDialog, 0, nullptr, 0, reply, 0);
    if (reply.type != VRPC::S2M_Ok)
        return failCommand(plugin, "The drawing process did not answer (M2S_DoDialog)");
    return PF_Err_NONE;
}

PF_Err globalSetdown(AEPlugin& plugin)
{
    doneConnection();
    if (plugin.in_data->global_data) {
        plugin.suites.handles().host_dispose_handle(plugin.in_data->global_data);
        plugin.out_data->global_data = nullptr;
    }
    return PF_Err_NONE;
}

// Turns whatever a command threw into the host's answer.
PF_Err exceptionToError(PF_OutData* out)
{
    try {
        throw;
    } catch (A_long code) {
        VRPC::rpcLog("Exception caught errcode = %d\n", int(code));
        return code;
    } catch (const std::bad_alloc&) {
        VRPC::rpcLog("%s Out of memory\n", kAppName);
        if (out)
            setErrorMessage(out, "Exception caught: out of memory");
        return PF_Err_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        VRPC::rpcError("%s Exception caught: %s", kAppName, e.what());
        if (out)
            setErrorMessage(out, std::string("Exception caught: ") + e.what());
        return PF_Interrupt_CANCEL;
    } catch (...) {
        VRPC::rpcError("%s Unknown exception caught", kAppName);
        if (out)
            setErrorMessage(out, "Exception caught: unknown error");
        return PF_Interrupt_CANCEL;
    }
}

} // namespace

PF_Err AEPlugin::dispatch(PF_Cmd cmd)
{
    try {
        switch (cmd) {
        case PF_Cmd_ABOUT:
            suites.ansi().sprintf(out_data->return_msg, kAboutFormat, kProductName, kProductVersion);
            return PF_Err_NONE;
        case PF_Cmd_GLOBAL_SETUP: return CmdGlobalSetup(*this);
        case PF_Cmd_GLOBAL_SETDOWN: return globalSetdown(*this);
        case PF_Cmd_PARAMS_SETUP: return CmdParamsSetup(*this);
        case PF_Cmd_DO_DIALOG: return doDialog(*this);
        case PF_Cmd_RENDER: return CmdRender(*this);
        case PF_Cmd_USER_CHANGED_PARAM: return CmdParamChanged(*this);
        case PF_Cmd_UPDATE_PARAMS_UI: return CmdUserChangedParam(*this);
        default: return PF_Err_NONE;
        }
    } catch (A_long code) {
        return code;
    }
}

PF_Err CmdGlobalSetup(AEPlugin& plugin)
{
    plugin.out_data->my_version = PF_VERSION(6, 0, 3, 0, 384);
    if (const PF_Err err = initGlobalData(plugin)) {
        VRPC::rpcLog("CmdGlobalSetup(): initGlobalData() failed\n");
        return err;
    }
    // Deep worlds are handled (their channels run 0..32768; RenderBridge.cpp says how they travel).
    plugin.out_data->out_flags = PF_OutFlag_I_DO_DIALOG | PF_OutFlag_DEEP_COLOR_AWARE;
    const VRPC::ConnectResult connection = initConnection(plugin);
    if (connection.connected())
        return PF_Err_NONE;
    // The host shows its user why the effect cannot work, not only the error's number.
    VRPC::rpcLog("CmdGlobalSetup(): %s\n", connection.message.c_str());
    setErrorMessage(plugin.out_data, connection.message.empty() ? "The drawing process could not be started"
                                                                : connection.message);
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
}

} // namespace Pelqa::AE

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                                        PF_OutData* out_data,
                                                                        PF_ParamDef* params[],
                                                                        PF_LayerDef* output, void* extra)
{
    using namespace Pelqa;
    PF_Err result = PF_Err_NONE;
    try {
        VRPC::setLogSide('M');
        VRPC::initLogFiles();
        if (!in_data || !out_data)
            return PF_Err_BAD_CALLBACK_PARAM;
        static const bool productInfoSet = (VRPC::setProductInfo(AE::kAppName, AE::kProductVersion), true);
        (void)productInfoSet;
        const std::string thread = AE::threadText();
        VRPC::rpcTrace("%s EntryPointFunc, cmd = %d thread = %s...\n", AE::kAppName, int(cmd), thread.c_str());
        AE::enterCommand(cmd);
        {
            AE::AEPlugin plugin(in_data, out_data, params, output, extra);
            try {
                if (cmd != PF_Cmd_GLOBAL_SETUP && cmd != PF_Cmd_GLOBAL_SETDOWN)
                    AE::ensureChildRunning(plugin, cmd);
                result = plugin.dispatch(cmd);
            } catch (...) {
                result = AE::exceptionToError(out_data);
            }
        }
        AE::leaveCommand(cmd);
        VRPC::rpcTrace("%s EntryPointFunc, cmd = %d thread = %s - done\n", AE::kAppName, int(cmd), thread.c_str());
    } catch (...) {
        // Logging itself failed (out of memory): the host still gets an answer.
        try {
            AE::leaveCommand(cmd);
        } catch (...) {
        }
        return PF_Interrupt_CANCEL;
    }
    return result;
}
