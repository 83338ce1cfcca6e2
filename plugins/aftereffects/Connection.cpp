#include "plugins/aftereffects/Connection.h"

#include "channel/RpcLog.h"
#include "plugins/aftereffects/AeIdentity.h"
#include "plugins/master/MasterChannel.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace Pelqa::AE {

namespace {

const VRPC::MasterConstants& masterConstants()
{
    static const VRPC::MasterConstants constants{
        kDisplayName,
        [] { return VRPC::bundleFilePath(kChildInBundle); },
    };
    return constants;
}

// Restarts after a connection that once worked. A restart that fails is tried again by a later
// command, but not before a pause that doubles with every failure, so that a broken install
// does not start a child for every frame. Guarded by the connection mutex.
struct Restarts {
    bool connectedOnce = false; // since the last global set-down
    std::chrono::milliseconds pause{0};
    std::chrono::steady_clock::time_point notBefore{};
};
constexpr std::chrono::milliseconds kLongestPause{5000};

// 250 ms; PELQA_RESTART_PAUSE_MS replaces it (tests on a loaded machine, where a command may take
// longer than that).
std::chrono::milliseconds firstPause()
{
    const char* text = std::getenv("PELQA_RESTART_PAUSE_MS");
    const int ms = text ? std::atoi(text) : 0;
    return std::chrono::milliseconds(ms > 0 ? std::min(ms, int(kLongestPause.count())) : 250);
}

Restarts& restarts()
{
    static Restarts r;
    return r;
}

} // namespace

bool isHost(A_long applId, A_long code)
{
    return applId == code || A_long(__builtin_bswap32(uint32_t(applId))) == code;
}

int32_t hostKind(A_long applId)
{
    if (isHost(applId, PF_APPL_ID_AE))
        return 1;
    if (isHost(applId, PF_APPL_ID_PREMIERE))
        return 2;
    if (isHost(applId, PF_APPL_ID_OPENFX_BRIDGE))
        return 3;
    return 0;
}

VRPC::BrokerHolder connectionBroker()
{
    return VRPC::getBroker();
}

PF_Err initGlobalData(AEPlugin& plugin)
{
    if (plugin.out_data->global_data)
        return PF_Err_NONE;
    std::lock_guard lock(VRPC::connectionMutex());
    const PF_HandleSuite1& handles = plugin.suites.handles();
    PF_Handle h = handles.host_new_handle(sizeof(GlobalRecord));
    if (!h)
        return PF_Err_OUT_OF_MEMORY;
    plugin.out_data->global_data = h;
    auto* record = static_cast<GlobalRecord*>(handles.host_lock_handle(h));
    if (!record)
        return PF_Err_OUT_OF_MEMORY;
    *record = GlobalRecord{};
    const PF_InData* in = plugin.in_data;
    record->registered = isHost(in->appl_id, PF_APPL_ID_AE) && in->version.major >= 13;
    if (record->registered) {
        AEGP_PluginID id = 0;
        const PF_Err err = plugin.suites.utility().AEGP_RegisterWithAEGP(nullptr, kDisplayName, &id);
        if (err != PF_Err_NONE) {
            handles.host_unlock_handle(h);
            return err;
        }
        record->pluginId = id;
    }
    handles.host_unlock_handle(h);
    return PF_Err_NONE;
}

VRPC::ConnectResult initConnection(AEPlugin&)
{
    std::lock_guard lock(VRPC::connectionMutex());
    VRPC::rpcTrace("*** AEPlugin::initConnection(): ***\n    app_name = %s\n    bundle_id = %s\n"
                   "    child_name = %s\n",
                   kAppName, kBundleId, kChildInBundle);
    Restarts& r = restarts();
    const auto now = std::chrono::steady_clock::now();
    VRPC::ConnectResult result = VRPC::connectChild(masterConstants());
    const bool childGone = result.connected() && !VRPC::childIsRunning();
    const bool restartDue = result.outcome == VRPC::ConnectOutcome::Failed && r.connectedOnce && now >= r.notBefore;
    if (childGone || restartDue) {
        // The child died after a good connection, or the last restart failed: start from scratch.
        VRPC::rpcLog(childGone ? "The child process has stopped; connecting again\n"
                               : "Trying again to start the child process\n");
        VRPC::disconnectChild();
        result = VRPC::connectChild(masterConstants());
        if (!result.connected()) {
            r.pause = std::clamp(r.pause * 2, firstPause(), kLongestPause);
            r.notBefore = std::chrono::steady_clock::now() + r.pause;
        }
    }
    if (result.connected()) {
        r.connectedOnce = true;
        r.pause = std::chrono::milliseconds(0);
    }
    if (result.outcome != VRPC::ConnectOutcome::Error)
        return result;
    // The entry's exception path logs the reason and shows it to the user.
    throw std::runtime_error(result.message);
}

void doneConnection()
{
    std::lock_guard lock(VRPC::connectionMutex());
    VRPC::disconnectChild();
    restarts() = Restarts{};
}

void ensureChildRunning(AEPlugin& plugin, PF_Cmd cmd)
{
    if (VRPC::childIsRunning())
        return;
    VRPC::rpcLog("Called cmd: %d, child is not running.\n", int(cmd));
    const VRPC::ConnectResult result = initConnection(plugin);
    if (result.connected())
        return;
    // The reason the first attempt failed is the one the user can act on, on every command.
    throw std::runtime_error("Re-init connection failed: " +
                             (result.message.empty()
                                  ? std::string("the drawing process is not running and could not be started")
                                  : result.message));
}

} // namespace Pelqa::AE
