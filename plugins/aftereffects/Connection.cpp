#include "plugins/aftereffects/Connection.h"

#include "channel/ChannelTimeouts.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"
#include "plugins/aftereffects/AeIdentity.h"
#include "plugins/aftereffects/MasterChannel.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace Pelqa::AE {

namespace {

struct ConnectionState {
    std::recursive_mutex mutex;
    bool attempted = false;
    bool ok = false;
    // Set once a connection's teardown has run; cleared when a new connection starts, so that
    // every connection is torn down exactly once.
    bool shutDown = false;
};

ConnectionState& connection()
{
    static ConnectionState s;
    return s;
}

void onUnexpectedMessage(VRPC::Message& message)
{
    // The child's answer to our quit message carries no reply id by design.
    if (message.type == VRPC::S2M_Exiting) {
        VRPC::rpcTrace("Child is exiting\n");
        return;
    }
    VRPC::rpcError("Unexpected message from slave, id: %d", message.type);
}

// Quit message, broker, child, in this order; the caller holds the connection mutex.
void teardown(ConnectionState& s)
{
    VRPC::unwatchChild();
    if (VRPC::BrokerHolder broker = VRPC::getBroker()) {
        try {
            VRPC::send_message_async(broker, VRPC::M2S_Quit, 0, nullptr, 0);
        } catch (const std::exception& e) {
            VRPC::rpcLog("doneConnection: %s\n", e.what());
        }
        broker.reset();
        VRPC::destroyBroker();
    }
    // The child got the quit message: let it finish its own way before it is stopped.
    VRPC::waitChildExit(std::chrono::milliseconds(2000));
    VRPC::doneChild();
    s.shutDown = true;
    s.attempted = false;
    s.ok = false;
}

// The attempt itself; the caller holds the mutex and has cleared the flags.
bool connect(ConnectionState& s)
{
    VRPC::rpcTrace("*** AEPlugin::initConnection(): ***\n    app_name = %s\n    bundle_id = %s\n"
                   "    child_name = %s\n",
                   kAppName, kBundleId, kChildInBundle);
    const std::string base = VRPC::sharedName();
    {
        // The old broker goes before the new one is made on the same base name.
        std::lock_guard brokerLock(VRPC::brokerMutex());
        VRPC::destroyBroker();
        VRPC::createBroker(base, VRPC::Master, onUnexpectedMessage);
    }
    s.shutDown = false;
    if (!VRPC::childIsRunning()) {
        VRPC::rpcTrace("initConnection(): childIsRunning() == false\n");
        VRPC::doneChild(); // forget a child that has exited
        if (!VRPC::initChild()) {
            VRPC::rpcTrace("initConnection(): initChild() failed\n");
            teardown(s);
            return false;
        }
        VRPC::rpcTrace("initConnection(): initChild() - OK\n");
    }
    // From here on a child that dies ends the channel, so no host thread waits for a reply
    // that cannot come.
    VRPC::watchChild([] {
        if (VRPC::BrokerHolder broker = VRPC::getBroker())
            broker->shutdown();
    });

    const int32_t self = int32_t(VRPC::currentProcessId());
    VRPC::Message reply;
    VRPC::send_message_sync(VRPC::getBroker(), VRPC::M2S_Handshake, 0, &self, sizeof(self), reply,
                            VRPC::HANDSHAKE_SECONDS);
    if (reply.type != VRPC::S2M_Started) {
        VRPC::rpcError("Handshake failed");
        teardown(s);
        return false;
    }
    uint64_t reported = 0;
    if (reply.data.size() >= sizeof(reported))
        std::memcpy(&reported, reply.data.data(), sizeof(reported));
    if (reported != 0)
        VRPC::setChildPID(uint32_t(reported));
    return true;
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
    std::lock_guard lock(connection().mutex);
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

bool initConnection(AEPlugin&)
{
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    if (s.attempted) {
        if (!s.ok || VRPC::childIsRunning())
            return s.ok;
        // The child died after a good connection: start from scratch.
        VRPC::rpcLog("The child process has stopped; connecting again\n");
        teardown(s);
    }
    try {
        s.ok = connect(s);
        s.attempted = true;
        return s.ok;
    } catch (...) {
        // Leave nothing half made: the next call starts from scratch.
        teardown(s);
        throw;
    }
}

void doneConnection()
{
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    if (s.shutDown)
        return;
    teardown(s);
}

void ensureChildRunning(AEPlugin& plugin, PF_Cmd cmd)
{
    if (VRPC::childIsRunning())
        return;
    VRPC::rpcLog("Called cmd: %d, child is not running.\n", int(cmd));
    if (!initConnection(plugin))
        throw std::runtime_error("Re-init connection failed: the drawing process is not running "
                                 "and could not be started");
}

} // namespace Pelqa::AE
