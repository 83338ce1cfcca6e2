#pragma once
// The small process facts the channel needs.

#include <cstdint>

namespace Pelqa::VRPC {

// True while a process with this id exists: kill(pid, 0) succeeds or fails with EPERM, and the
// process is not a zombie. pid <= 0 (or beyond pid_t) is no process.
bool processExists(uint64_t pid);
inline bool processIsAlive(uint64_t pid) { return processExists(pid); }

uint32_t currentProcessId();
inline uint64_t processHandleFromPid(uint32_t pid) { return pid; }

} // namespace Pelqa::VRPC
