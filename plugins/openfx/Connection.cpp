#include "plugins/openfx/Connection.h"

#include "channel/ChannelTimeouts.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"
#include "plugins/aftereffects/MasterChannel.h"
#include "plugins/openfx/api/Ofx.h"

#include <chrono>
#include <cstring>
#include <mutex>

namespace Pelqa::OFX {

namespace {

struct ConnectionState {
    std::recursive_mutex mutex;
    bool initialised = false;
    bool connected = false;
    bool disposed = true;
};

ConnectionState& connection()
{
    static ConnectionState s;
    return s;
}

// Tears the connection down when the module goes away (process exit or the host unloading
// it). Made only after a connection succeeded, so that it is destroyed before the channel's
// own process-wide objects, which were all made before it.
struct ConnectionGuard {
    // A process forked from the host inherits this object but neither the channel's threads
    // nor the child; only the process that connected may end the connection.
    const uint32_t owner = VRPC::currentProcessId();

    ~ConnectionGuard()
    {
        if (VRPC::currentProcessId() != owner)
            return;
        try {
            doneConnection();
        } catch (...) {
        }
    }
};

void armConnectionGuard()
{
    static ConnectionGuard guard;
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
    if (!s.disposed) {
        // The child got the quit message: let it finish its own way before it is stopped.
        VRPC::waitChildExit(std::chrono::milliseconds(2000));
        VRPC::doneChild();
        s.disposed = true;
    }
}

} // namespace

VRPC::BrokerHolder connectionBroker()
{
    return VRPC::getBroker();
}

int initConnection()
{
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    if (s.initialised)
        return s.connected ? kOfxStatOK : kOfxStatFailed;

    try {
        const std::string base = VRPC::sharedName();
        {
            std::lock_guard brokerLock(VRPC::brokerMutex());
            VRPC::destroyBroker();
            VRPC::createBroker(base, VRPC::Master, onUnexpectedMessage);
        }
        VRPC::rpcTrace("initConnection(): childIsRunning() == false\n");
        s.disposed = false;
        if (!VRPC::initChild()) {
            VRPC::rpcTrace("initConnection(): initChild() failed\n");
            teardown(s);
            s.initialised = true;
            s.connected = false;
            return kOfxStatFailed;
        }
        VRPC::rpcTrace("initConnection(): initChild() - OK\n");
        VRPC::rpcTrace("child pid after launch = %d\n", VRPC::childPid());
        // From here on a child that dies ends the channel, so that no host thread waits for
        // a reply that cannot come.
        VRPC::watchChild([] {
            if (VRPC::BrokerHolder broker = VRPC::getBroker())
                broker->shutdown();
        });

        const uint32_t self = VRPC::currentProcessId();
        VRPC::Message reply;
        VRPC::send_message_sync(VRPC::getBroker(), VRPC::M2S_Handshake, 0, &self, sizeof(self),
                                reply, VRPC::HANDSHAKE_SECONDS);
        if (reply.type != VRPC::S2M_Started) {
            VRPC::rpcError("Handshake failed");
            teardown(s);
            s.initialised = true;
            s.connected = false;
            return kOfxStatFailed;
        }
        uint64_t reported = 0;
        if (reply.data.size() >= sizeof(reported))
            std::memcpy(&reported, reply.data.data(), sizeof(reported));
        if (reported != 0)
            VRPC::setChildPID(uint32_t(reported));
        VRPC::rpcTrace("child pid after handshake = %d (%d)\n", VRPC::childPid(), int(reported));
        s.initialised = true;
        s.connected = true;
        armConnectionGuard();
        return kOfxStatOK;
    } catch (...) {
        // Leave nothing half made: the next load starts from scratch.
        teardown(s);
        throw;
    }
}

void doneConnection()
{
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    if (!s.initialised)
        return;
    teardown(s);
    s.initialised = false;
    s.connected = false;
}

} // namespace Pelqa::OFX
