#pragma once
// Which command each host thread is in: a thread that enters the plug-in again before it has
// left, or leaves with another command than it entered with, is reported in the log.

#include <string>

namespace Pelqa::AE {

// Records the calling thread's command; reports a command the thread was already in.
void enterCommand(int cmd);
// Forgets the calling thread's command; reports a mismatch with cmd.
void leaveCommand(int cmd);
// "statemap: idle\n", or "statemap:\n" and one "<thread>: <cmd>[ *]\n" line per thread.
std::string stateMapText();
// The calling thread's id as the log shows it.
std::string threadText();

} // namespace Pelqa::AE
