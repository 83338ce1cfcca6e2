#pragma once
// The channel trace log: one file per channel that master and child both append to, one whole
// line per write. rpcTrace writes only when PELQA_RPC_LOG is on; rpcLog always; rpcError writes
// an entry with the product header and raises the user alert.

#include <functional>
#include <string>

namespace Pelqa::VRPC {

void rpcTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rpcLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rpcError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Path of the trace log (at most 2,047 characters kept). Empty: every line is replaced by the
// notice "!!! Log file for thunk is not set !!!" on standard error.
void setThunkLogPath(const std::string& path);
std::string thunkLogPath();

// 'S' (child) until a plug-in sets 'M'.
void setLogSide(char side);
char logSide();

// Product facts of the error header; compiled-in defaults, a deliverable may set its own.
void setProductInfo(const std::string& executableName, const std::string& version);
// "[M] Product: \t<name>\nVersion: \t\t<version>\n"
std::string productInfoHeader();

// Whether trace lines are written, for a given PELQA_RPC_LOG value (null: unset).
bool traceSwitchFromValue(const char* value);

// The user alert of rpcError ("VRPC Error"). It runs on the reporting thread, which may be any
// thread, so it never blocks and never touches a GUI: it writes the text to standard error and
// passes it to the hook, if one is set. A GUI program sets a hook that queues the text for its
// GUI thread and returns at once.
using UserAlertHook = std::function<void(const std::string& text)>;
void setUserAlertHook(UserAlertHook hook);
void showStringToUser(const std::string& text);

} // namespace Pelqa::VRPC
