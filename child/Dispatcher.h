#pragma once
// The child's message handler: runs on the broker's receiver thread, one request at a time, and
// answers every request of the master, also when the request is malformed or an edition
// handler fails, so that the master never waits for an answer that cannot come.

#include <memory>
#include <mutex>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {

void vrpc_dispatcher(Pelqa::VRPC::Message& message);

// Whether the master sent a message type outside the protocol, which ended the channel; the
// child then exits with kExitProtocolError.
bool masterBrokeProtocol();
constexpr int kExitProtocolError = 4;

// Held by the dispatcher for each request, and by teardown while it stops the channel. The
// dispatcher itself shuts the channel down on M2S_Quit, and a thread that waits for the receiver
// thread while the receiver is still inside that shutdown could wait forever; teardown takes
// this lock first, so it waits until such a request is done. A request that arrives while
// teardown holds it is dropped: the channel is closing and its sender is woken by the shutdown.
std::mutex& dispatchGate();

// Body of a render thread: the render boundary with the edition's drawing.
void renderThreadMain(std::unique_ptr<Pelqa::VRPC::Message> request);

} // namespace Pelqa::Child
