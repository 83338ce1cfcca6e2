#pragma once
// The child's message handler: runs on the broker's receiver thread, one request at a time, and
// answers every request of the master, also when the request is malformed or an edition
// handler fails, so that the master never waits for an answer that cannot come.

#include <memory>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {

void vrpc_dispatcher(Pelqa::VRPC::Message& message);

// Body of a render thread: checks the request, hands it to the edition's renderer and makes
// sure a failed render still gets its S2M_Rendered with status 1.
void renderThreadMain(std::unique_ptr<Pelqa::VRPC::Message> request);

} // namespace Pelqa::Child
