#pragma once
// The plug-in's one connection to its child program: made by the first load action (child
// start, 30-second handshake), kept for the whole host process, undone at process exit (or when
// the host unloads the module) in a fixed order: quit message, broker, child. The sequence itself
// is the master library's (plugins/master/MasterConnection.h); this file maps its
// outcome to OpenFX statuses.

#include "channel/Broker.h"

namespace Pelqa::OFX {

// The load action. kOfxStatOK when connected; kOfxStatFailed after a failed launch or
// handshake, now and on every later call. Throws on other failures (no child program, no
// channel file), which leave the next load free to try again.
int initConnection();
// Quit message, broker deleted (channel files removed), child stopped and reaped.
void doneConnection();

// The connection's broker, or null when there is none. In a copy of a connected host made by
// fork(), the copy's own connection, made on first use; throws when that fails.
VRPC::BrokerHolder connectionBroker();

} // namespace Pelqa::OFX
