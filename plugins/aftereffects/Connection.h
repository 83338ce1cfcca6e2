#pragma once
// The plug-in's one connection to its child program and the effect's global data. The first
// global set-up connects (child start, 30-second handshake); later set-ups return that outcome;
// global set-down tears the connection down so that a later set-up in the same host process
// connects again. A child that dies after a good connection is started again by the next
// command that needs it; a restart that fails is tried again by later commands, after a pause
// that grows with each failure.

#include "channel/Broker.h"
#include "plugins/master/MasterConnection.h"
#include "plugins/aftereffects/AEPlugin.h"

#include <cstddef>
#include <cstdint>

namespace Pelqa::AE {

// The record behind out_data->global_data.
struct GlobalRecord {
    bool registered;   // the host is 'FXTC' with API version 13 or later
    int32_t pluginId;  // from the AEGP registration, 0 when not registered
    uint64_t reserved;
};
static_assert(sizeof(GlobalRecord) == 16);
static_assert(offsetof(GlobalRecord, pluginId) == 4);

// Makes the global data unless the host already holds it. Returns the AEGP registration's
// error, else PF_Err_NONE.
PF_Err initGlobalData(AEPlugin& plugin);

// Connects unless a connection was attempted already (the global data is global set-up's alone:
// a handle made during another command would never reach the host); returns the outcome, connected
// or failed with the reason the user is to read (why the drawing program did not start).
// Throws (after undoing what it made) when the child program is missing or the channel cannot
// be made; the next call then tries again.
VRPC::ConnectResult initConnection(AEPlugin& plugin);

// Quit message, broker deleted (channel files removed), child stopped and reaped; once per
// connection.
void doneConnection();

// The check before every command but global set-up and set-down: a child that is not running
// is started (again). Throws std::runtime_error when that fails, with the reason.
void ensureChildRunning(AEPlugin& plugin, PF_Cmd cmd);

// The connection's broker, or null when there is none.
VRPC::BrokerHolder connectionBroker();

// 1 'FXTC', 2 'PrMr', 3 'OpFX' (either byte order), else 0.
int32_t hostKind(A_long applId);
// Whether applId is the four-character code in either byte order.
bool isHost(A_long applId, A_long code);

} // namespace Pelqa::AE
