#include "child/Dispatcher.h"

#include "appkit/Logger.h"
#include "engines/common/pool/ThreadHooks.h"
#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"
#include "child/DialogRequest.h"
#include "child/EditionHandlers.h"
#include "child/HostState.h"
#include "child/RenderBoundary.h"
#include "child/RenderThreads.h"
#include "child/Reply.h"
#include "engines/common/params/ResolutionClass.h"

#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <string>

namespace Pelqa::Child {

using Pelqa::VRPC::Message;
using Pelqa::VRPC::rpcLog;
using Pelqa::VRPC::rpcTrace;

namespace {

std::atomic<bool> g_protocolBroken{false};


template <typename T>
T readAt(const Message& message, size_t offset)
{
    T value;
    std::memcpy(&value, message.data.data() + offset, sizeof value);
    return value;
}

std::string_view textFrom(const Message& message, size_t offset)
{
    return std::string_view(reinterpret_cast<const char*>(message.data.data()) + offset,
                            message.data.size() - offset);
}

const char* nameOf(int32_t type)
{
    // Every name of the table is a literal, so its data is zero-terminated.
    const std::string_view name = Pelqa::VRPC::messageTypeName(type);
    return name.empty() ? "unknown" : name.data();
}

// Answers a request with an empty payload when its handler could not give a proper answer.
void answerEmpty(const Message& request, int32_t replyType) noexcept
{
    try {
        sendReply(replyType, request.waiter, nullptr, 0);
    } catch (const std::exception& e) {
        rpcLog("vrpc_dispatcher() : cannot answer %s: %s\n", nameOf(request.type), e.what());
    }
}

void onHandshake(const Message& message)
{
    // A missing or zero id would make the child watch no process at all, or pid 0, which is no
    // master: keep the id read from the slot header instead.
    const uint32_t pid = message.data.size() >= 4 ? readAt<uint32_t>(message, 0) : 0;
    // Answer before watching the new id: a master that is already gone would otherwise end the
    // channel under the answer.
    const uint64_t ownPid = Pelqa::VRPC::currentProcessId();
    sendReply(Pelqa::VRPC::S2M_Started, message.waiter, &ownPid, sizeof ownPid);
    if (pid != 0)
        Pelqa::VRPC::setWatchedPid(Pelqa::VRPC::processHandleFromPid(pid));
    else
        rpcLog("vrpc_dispatcher() : handshake without a master process id, still watching %llu\n",
               static_cast<unsigned long long>(Pelqa::VRPC::watchedPid()));
}

void onQuit(const Message& message)
{
    answerEmpty(message, Pelqa::VRPC::S2M_Exiting);
    if (auto broker = Pelqa::VRPC::getBroker())
        broker->shutdown(); // on the receiver thread: does not wait for itself
}

void onParamsSetup(const Message& message)
{
    try {
        editionHandlers().onParamsSetup(message.waiter);
    } catch (const std::exception& e) {
        rpcLog("vrpc_dispatcher() : parameter set-up failed: %s\n", e.what());
        answerEmpty(message, Pelqa::VRPC::S2M_ParamStr);
    } catch (...) {
        rpcLog("vrpc_dispatcher() : parameter set-up failed\n");
        answerEmpty(message, Pelqa::VRPC::S2M_ParamStr);
    }
    if (message.data.size() >= 4)
        setHostKind(hostKindFromSetupValue(readAt<uint32_t>(message, 0)));
}

void onRender(Message& message)
{
    const uint64_t waiter = message.waiter;
    try {
        auto request = std::make_unique<Message>(std::move(message));
        if (renderThreads().start(&renderThreadMain, request))
            return;
        rpcLog("vrpc_dispatcher() : cannot start a render thread\n");
    } catch (const std::exception& e) {
        rpcLog("vrpc_dispatcher() : cannot hand over a render request: %s\n", e.what());
    }
    sendRenderFailure(waiter);
}

// Runs an edition handler that returns a change text and answers with it; an empty text when
// the handler fails.
template <typename Handler>
void answerChanges(const Message& message, Handler&& handler)
{
    std::string changes;
    try {
        changes = handler();
    } catch (const std::exception& e) {
        rpcLog("vrpc_dispatcher() : %s failed: %s\n", nameOf(message.type), e.what());
        changes.clear();
    } catch (...) {
        rpcLog("vrpc_dispatcher() : %s failed\n", nameOf(message.type));
        changes.clear();
    }
    try {
        sendReply(Pelqa::VRPC::S2M_ParamChanges, message.waiter, changes);
    } catch (const std::exception& e) {
        // A change text too large for the channel: the master still needs an answer.
        rpcLog("vrpc_dispatcher() : cannot send the changes: %s\n", e.what());
        answerEmpty(message, Pelqa::VRPC::S2M_ParamChanges);
    }
}

void onParamChanged(const Message& message)
{
    if (message.data.size() < 12) {
        rpcLog("vrpc_dispatcher() : M2S_ParamChanged with %zu bytes, answering no changes\n",
               message.data.size());
        answerEmpty(message, Pelqa::VRPC::S2M_ParamChanges);
        return;
    }
    const int32_t id = readAt<int32_t>(message, 0);
    const int32_t width = readAt<int32_t>(message, 4);
    const int32_t height = readAt<int32_t>(message, 8);
    const std::string values(textFrom(message, 12));
    answerChanges(message, [&] {
        return editionHandlers().onParamChanged(id, values, Params::resolutionClass(width, height));
    });
}

void onUpdateUI(const Message& message)
{
    const std::string values(textFrom(message, 0));
    answerChanges(message, [&] { return editionHandlers().onUpdateUI(values); });
}

void dispatch(Message& message)
{
    if (message.type >= Pelqa::VRPC::M2S_Handshake && message.type <= Pelqa::VRPC::M2S_UpdateUI)
        rpcTrace("%s\n", nameOf(message.type));

    switch (message.type) {
    case Pelqa::VRPC::M2S_Handshake: onHandshake(message); break;
    case Pelqa::VRPC::M2S_Quit: onQuit(message); break;
    case Pelqa::VRPC::M2S_ParamsSetup: onParamsSetup(message); break;
    case Pelqa::VRPC::M2S_DoDialog: dialogRequest().raise(message.waiter); break;
    case Pelqa::VRPC::M2S_Render: onRender(message); break;
    case Pelqa::VRPC::M2S_ParamChanged: onParamChanged(message); break;
    case Pelqa::VRPC::M2S_UpdateUI: onUpdateUI(message); break;
    default:
        // A master that speaks another protocol: end the channel on both sides rather than
        // guess what it wants, and leave with a status that says so (not a core dump).
        rpcLog("vrpc_dispatcher() : unexpected message %d, channel closed\n", message.type);
        qCCritical(Pelqa::lcKernel, "vrpc_dispatcher() : unexpected message %d", message.type);
        g_protocolBroken.store(true, std::memory_order_release);
        if (auto broker = Pelqa::VRPC::getBroker())
            broker->shutdown();
    }
}

} // namespace

bool masterBrokeProtocol()
{
    return g_protocolBroken.load(std::memory_order_acquire);
}

std::mutex& dispatchGate()
{
    static std::mutex gate;
    return gate;
}

void vrpc_dispatcher(Message& message)
{
    Pelqa::threadBeginHook(&message);
    try {
        std::unique_lock gate(dispatchGate(), std::try_to_lock);
        if (gate.owns_lock())
            dispatch(message);
        else
            rpcTrace("vrpc_dispatcher() : closing, %s dropped\n", nameOf(message.type));
    } catch (const std::exception& e) {
        rpcLog("vrpc_dispatcher() : %s not answered: %s\n", nameOf(message.type), e.what());
    } catch (...) {
        rpcLog("vrpc_dispatcher() : %s not answered\n", nameOf(message.type));
    }
    Pelqa::threadEndHook(&message);
}

void renderThreadMain(std::unique_ptr<Message> request)
{
    serveRenderRequest(std::move(request), editionHandlers().vrpc_renderer);
}

} // namespace Pelqa::Child
