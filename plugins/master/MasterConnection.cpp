#include "plugins/master/MasterConnection.h"

#include "channel/Broker.h"
#include "channel/ChannelTimeouts.h"
#include "channel/Message.h"
#include "channel/ProcessOwner.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"
#include "plugins/master/ChildLoadCheck.h"
#include "plugins/master/MasterChannel.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

namespace Pelqa::VRPC {

namespace {

struct ConnectionState {
    std::recursive_mutex mutex;
    // The outcome of the attempt that counted; none before the first one and after a teardown.
    std::optional<ConnectResult> outcome;
    // A child was started and not yet stopped.
    bool childStarted = false;
};

// One per process: a copy made by fork() starts with none and makes its own connection.
ConnectionState& connection()
{
    return processWideObject<ConnectionState>();
}

// The process whose connection succeeded last (0 after its teardown). Plain memory on purpose: a
// forked copy inherits it, which is how it learns that its original was connected.
std::atomic<uint32_t> g_connectedProcess{0};

// Quit message, broker, child, in this order; the caller holds the connection mutex.
void teardown(ConnectionState& s) noexcept
{
    try {
        unwatchChild();
        if (BrokerHolder broker = getBroker()) {
            try {
                send_message_async(broker, M2S_Quit, 0, nullptr, 0);
            } catch (const std::exception& e) {
                rpcLog("doneConnection: %s\n", e.what());
            }
            broker.reset();
            destroyBroker();
        }
        releaseChannelFolder();
        if (s.childStarted) {
            // The child got the quit message: let it finish its own way before it is stopped.
            waitChildExit(std::chrono::milliseconds(2000));
            doneChild();
            s.childStarted = false;
        }
        uint32_t self = currentProcessId();
        g_connectedProcess.compare_exchange_strong(self, 0);
    } catch (const std::exception& e) {
        rpcLog("doneConnection: %s\n", e.what());
    } catch (...) {
        rpcLog("doneConnection: unknown error\n");
    }
}

// Tears the connection down when the module goes away (process exit or the host unloading
// it). Made only after a connection succeeded, so that it is destroyed before the channel's
// own process-wide objects, which were all made before it. In a forked copy it ends the copy's
// own connection, if the copy made one: the state it reaches is the copy's.
struct ConnectionGuard {
    ~ConnectionGuard() { disconnectChild(); }
};

void armConnectionGuard()
{
    static ConnectionGuard guard;
}

void onUnexpectedMessage(Message& message)
{
    // The child's answer to our quit message carries no reply id by design.
    if (message.type == S2M_Exiting) {
        rpcTrace("Child is exiting\n");
        return;
    }
    rpcError("Unexpected message from slave, id: %d", message.type);
}

ConnectResult counted(ConnectionState& s, ConnectResult result)
{
    s.outcome = result;
    return result;
}

// "The drawing program <why>", or "<prefix>: the drawing program <why>".
std::string aboutTheProgram(const std::string& prefix, const std::string& why)
{
    return prefix.empty() ? "The drawing program " + why : prefix + ": the drawing program " + why;
}

// Why a child that was started did not answer: what the bundle's files show, else how it ended.
std::string endedChildMessage(const std::string& executable, const std::string& prefix)
{
    std::string why = startFailureReason(executable, machineGlibcVersion());
    if (why.empty())
        why = childEndDescription();
    if (why.empty())
        return prefix.empty() ? "The drawing program did not start" : prefix;
    return aboutTheProgram(prefix, why);
}

ConnectResult attempt(ConnectionState& s, const MasterConstants& constants)
{
    // The plug-in's own error lines and the child's go to the user's log folder, so that the
    // cause of a failure is kept.
    initLogFiles();
    const std::string executable = constants.childExecutable();
    // A bundle found damaged before the start fails at once with its reason: a library missing
    // from a packaged bundle would otherwise be taken from the machine, and one replaced by a FIFO
    // would hold the child in its loader until the handshake's time-out. Nothing is started, so the
    // next attempt looks again (the user may install the plug-in again meanwhile).
    if (const std::string problem = bundleProblem(executable); !problem.empty())
        throw std::runtime_error(aboutTheProgram({}, problem));
    // The slot files reserve every block up front; a channel directory without room for them is
    // passed over for the next one.
    openChannel([](const std::string& base) {
        std::lock_guard brokerLock(brokerMutex());
        destroyBroker();
        createBroker(base, Master, onUnexpectedMessage);
    });
    rpcTrace("initConnection(): childIsRunning() == false\n");
    s.childStarted = true;
    bool started = false;
    try {
        started = initChild(executable);
    } catch (const std::exception& e) {
        // The system refused to start it ("Permission denied", "No such file or directory" for a
        // loader that is not there): the files say which one is wrong.
        const std::string why = startFailureReason(executable, machineGlibcVersion());
        throw std::runtime_error(why.empty() ? std::string(e.what()) : aboutTheProgram({}, why));
    }
    if (!started) {
        rpcTrace("initConnection(): initChild() failed\n");
        const std::string message = endedChildMessage(executable, {});
        rpcError("%s", message.c_str());
        teardown(s);
        return counted(s, {ConnectOutcome::Failed, message});
    }
    rpcTrace("initConnection(): initChild() - OK\n");
    rpcTrace("child pid after launch = %d\n", childPid());
    // From here on a child that dies ends the channel, so that no host thread waits for a reply
    // that cannot come.
    watchChild([] {
        if (BrokerHolder broker = getBroker())
            broker->shutdown();
    });

    const uint32_t self = currentProcessId();
    Message reply;
    send_message_sync(getBroker(), M2S_Handshake, 0, &self, sizeof(self), reply, HANDSHAKE_SECONDS);
    if (reply.type != S2M_Started) {
        // A child that ended before answering says why through its exit status, and one killed by
        // a damaged file or still held by one (a FIFO in a library's place) through its files.
        waitChildExit(std::chrono::milliseconds(500));
        const std::string message = endedChildMessage(executable, "Handshake failed");
        rpcError("%s", message.c_str());
        teardown(s);
        return counted(s, {ConnectOutcome::Failed, message});
    }
    uint64_t reported = 0;
    if (reply.data.size() >= sizeof(reported))
        std::memcpy(&reported, reply.data.data(), sizeof(reported));
    if (reported != 0)
        setChildPID(uint32_t(reported));
    rpcTrace("child pid after handshake = %d (%d)\n", childPid(), int(reported));
    // The child's first message came after it had mapped both slots; their names are gone, and
    // the folder that held them goes too.
    releaseChannelFolder();
    g_connectedProcess.store(self);
    armConnectionGuard();
    return counted(s, {ConnectOutcome::Connected, {}});
}

} // namespace

std::recursive_mutex& connectionMutex()
{
    return connection().mutex;
}

ConnectResult connectChild(const MasterConstants& constants)
{
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    if (s.outcome)
        return *s.outcome;
    // Whatever fails here leaves nothing half made: the next call starts from scratch.
    try {
        return attempt(s, constants);
    } catch (const std::exception& e) {
        teardown(s);
        return {ConnectOutcome::Error, e.what()};
    } catch (...) {
        teardown(s);
        return {ConnectOutcome::Error, "unknown error"};
    }
}

bool connectionInherited()
{
    const uint32_t connected = g_connectedProcess.load();
    if (connected == 0 || connected == currentProcessId())
        return false;
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    return !s.outcome;
}

void disconnectChild()
{
    ConnectionState& s = connection();
    std::lock_guard lock(s.mutex);
    if (!s.outcome)
        return;
    teardown(s);
    s.outcome.reset();
}

} // namespace Pelqa::VRPC
