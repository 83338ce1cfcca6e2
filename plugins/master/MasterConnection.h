#pragma once
// A plug-in's one connection to its child program, the same for every front end: channel base
// name, master broker, child start, child watch, handshake and pid check; and the ordered
// teardown: quit message, broker (channel files removed), child stopped and reaped. Each front
// end only maps the outcome to its own status codes and messages.
//
// The state is process-wide and guarded by connectionMutex(). A connection that succeeded is
// also torn down at process exit (or when the host unloads the module). disconnectChild makes
// the next connectChild start anew, so a host that sets the plug-in down and up again within
// one process gets a fresh child and channel. A copy of the host process made by fork() has a
// state of its own, empty: it never sends on, signals or ends the original's connection.

#include "plugins/master/MasterConstants.h"

#include <mutex>
#include <string>

namespace Pelqa::VRPC {

enum class ConnectOutcome {
    // The child runs and answered the handshake.
    Connected,
    // The child did not start or did not answer the handshake. Kept: later connectChild calls
    // return it without trying again, until disconnectChild.
    Failed,
    // Something failed before the attempt counted (no child program, no channel file, ...);
    // nothing is left behind and the next connectChild tries again.
    Error,
};

struct ConnectResult {
    ConnectOutcome outcome;
    // Why the connection is not there ("Handshake failed", "Main module '...' not found!");
    // empty when connected.
    std::string message;

    bool connected() const { return outcome == ConnectOutcome::Connected; }
};

// Connects unless an attempt has counted already, whose outcome it then returns. While
// connected, a child that exits shuts the channel down, so that no host thread waits for a reply
// that cannot come. Never throws; takes connectionMutex().
ConnectResult connectChild(const MasterConstants& constants);

// Whether this process is a copy of a connected one, made by fork(), that has not connected
// itself yet. Such a copy inherits none of the connection (the channel, its threads and the
// child are the original's), so a front end connects it anew before its first request.
bool connectionInherited();

// The ordered teardown, then forgets the outcome. A no-op when nothing is connected or recorded,
// so a second call in a row sends no second quit message. Never throws; takes connectionMutex().
void disconnectChild();

// Guards the connection; recursive, so that a front end can hold it around connectChild or
// disconnectChild together with state of its own (e.g. its global data).
std::recursive_mutex& connectionMutex();

} // namespace Pelqa::VRPC
