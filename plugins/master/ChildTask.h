#pragma once
// One launched child program: started without a shell, stopped with SIGTERM and always
// reaped, so that a host process never collects zombies and never signals a pid that the
// kernel may already have handed to somebody else.

#include "channel/ProcessOwner.h"

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Pelqa::VRPC {

class ChildTask {
public:
    // Spawns path with args (argv[0] is path itself). The child gets the host's environment
    // minus the variables that would make it load the host's libraries or Qt plug-ins, stdin
    // from /dev/null, no inherited descriptors beyond stdout and stderr, an empty signal mask
    // and default dispositions. Throws std::runtime_error when the spawn fails.
    static std::unique_ptr<ChildTask> start(const std::string& path,
                                            const std::vector<std::string>& args);

    // Terminates and reaps a child that still runs (in the process that started it only: a
    // forked copy of the host must not stop the original's child).
    ~ChildTask();

    ChildTask(const ChildTask&) = delete;
    ChildTask& operator=(const ChildTask&) = delete;

    // False once the child has exited; reaps it on the way.
    bool isRunning();
    // The spawned pid; stays valid as a number after the child has been reaped.
    pid_t pid() const { return pid_; }
    // SIGTERM, then SIGKILL if the child is still there after graceSeconds; always reaps. Does
    // nothing in a forked copy of the process that started the child.
    void terminate(double graceSeconds = 5.0);

    // How the child ended, as waitpid reported it; none while it runs or when the host reaped
    // it itself.
    std::optional<int> waitStatus();

    // The environment a child gets: the given one without the host's library and plug-in paths.
    static std::vector<std::string> childEnvironment(char** env);

private:
    explicit ChildTask(pid_t pid) : pid_(pid) {}
    // Non-blocking reap; caller holds mutex_. True when the child is gone.
    bool reapLocked();

    std::mutex mutex_;
    ProcessOwner owner_;
    const pid_t pid_;
    bool reaped_ = false;
    std::optional<int> waitStatus_;
};

} // namespace Pelqa::VRPC
