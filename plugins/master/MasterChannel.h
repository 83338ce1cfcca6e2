#pragma once
// The operations of the channel that only the master (a plug-in) performs: choosing the
// channel's base name, starting, checking and stopping the child program, and the master's
// log files. All state is process-wide; sharedName, initChild, doneChild and setChildPID are
// called under the plug-in's connection mutex, the queries may come from any thread.

#include "channel/RpcLog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Pelqa::VRPC {

// The channel's base name, "<folder>/pelqa", inside a private folder made for this connection in
// the channel directory (ChannelFolder.h): made by the first call after releaseChannelFolder,
// then kept. Throws std::runtime_error when no directory will take the folder.
std::string sharedName();
// Makes a new folder for the channel and, with create, the channel itself from its base name
// there, in the first channel directory where both can be made: one where create throws (no room
// for the slot files) is passed over for the next. Returns the base name. Throws
// std::runtime_error naming every directory tried when none will do.
std::string openChannel(const std::function<void(const std::string& baseName)>& create);
// Removes the channel's folder with whatever is left in it; the next sharedName makes a new one.
// Called once the child has mapped the slot files, and when the connection ends.
void releaseChannelFolder();

// Starts the child program at executable with (base name, trace-log path, app-log path) unless
// one was started already. Returns whether the child runs. Throws std::runtime_error
// "Main module '<path>' not found!" when the program does not exist, and when it cannot start.
bool initChild(const std::string& executable);
// Terminates a running child, reaps it and forgets it.
void doneChild();
// False without a child or once it has exited (an exited child is reaped here).
bool childIsRunning();
// The spawned child's pid, 0 without one.
int32_t childPid();
// Why the last child ended ("exited with status 3: ...", "was killed by signal 9"); empty while
// it runs or when nothing is known.
std::string childEndDescription();

// Waits up to timeout for a child that was asked to quit to exit by itself; true when it has.
bool waitChildExit(std::chrono::milliseconds timeout);

// The master watches no process through the channel itself: without this, a send to a child
// that died would wait forever. Calls onExit once, on a thread of its own, when the child is
// found to have exited (checked every period). unwatchChild stops the watch and waits for that
// thread; onExit must not wait for the caller of unwatchChild.
void watchChild(std::function<void()> onExit,
                std::chrono::milliseconds period = std::chrono::milliseconds(200));
void unwatchChild();

// Compares the pid that the child reported with the spawned one. The spawned task is kept
// either way: dropping it would leave the child unreaped. Returns whether they agree.
bool setChildPID(uint32_t pid);

// Creates "PELQA/Logs" under the XDG data directory and, once per process, chooses the trace
// and application log paths ("PelqaRPC_<n>.log", "Pelqa_<n>.log"), first removing the oldest
// runs' numbered files, a run's files together, until with the new pair at most 50 are there.
// The trace log becomes the channel's trace-log path (thunkLogPath of channel/RpcLog.h); the
// application log is the child's third argument.
void initLogFiles();
std::string appLogPath();
// The folder of those files: "PELQA/Logs" under $XDG_DATA_HOME (when absolute) or under the home
// folder's .local/share. Empty when the user has no folder of their own: then there are no log
// files, rather than files in a shared place where others could read or plant them.
std::string logDirectory();

// Full path of a file inside the bundle that holds the module this code is linked into
// (found from the module's own file, never from the current directory). A module at
// "<bundle>/Contents/<arch>/<name>" gives "<bundle>/<relative>".
std::string bundleFilePath(const std::string& relative);

} // namespace Pelqa::VRPC
