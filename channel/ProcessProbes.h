#pragma once
// The small process facts the channel needs.

#include <cstdint>

namespace Pelqa::VRPC {

// True while a process with this id exists: kill(pid, 0) succeeds or fails with EPERM, and the
// process is not a zombie. pid <= 0 (or beyond pid_t) is no process.
bool processExists(uint64_t pid);
inline bool processIsAlive(uint64_t pid) { return processExists(pid); }

// Follows one process exactly. A pid number is reused once its process has ended and been
// reaped, which would fool processExists; a pid file descriptor taken while the process lives
// keeps naming that process only. Not thread-safe: one watcher per thread.
class ProcessWatch {
public:
    ProcessWatch() = default;
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    // True when the process with this id has ended (pid 0: none is known yet, never gone). A new
    // id starts following that process; where the system offers no pid descriptors this falls
    // back to processExists.
    bool gone(uint64_t pid);

private:
    uint64_t pid_ = 0;
    int fd_ = -1;
    bool endedAtStart_ = false;
};

uint32_t currentProcessId();
inline uint64_t processHandleFromPid(uint32_t pid) { return pid; }

} // namespace Pelqa::VRPC
