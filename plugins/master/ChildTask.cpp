#include "plugins/master/ChildTask.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace Pelqa::VRPC {

namespace {

// A host often runs with its own library directories and Qt plug-in paths; a Qt child that
// inherits them may load the host's (possibly incompatible) Qt instead of the system's.
constexpr std::array<std::string_view, 8> kStrippedVariables = {
    "LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH",
    "QML_IMPORT_PATH", "QML2_IMPORT_PATH", "QT_CONF_PATH", "QTDIR",
};

bool isStripped(const char* entry)
{
    const std::string_view e(entry);
    for (std::string_view name : kStrippedVariables) {
        if (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=')
            return true;
    }
    return false;
}

// posix_spawn reports its failures as return values; these RAII holders keep every
// early return from leaking the attribute objects.
struct SpawnAttr {
    posix_spawnattr_t attr;
    SpawnAttr() { posix_spawnattr_init(&attr); }
    ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

} // namespace

std::vector<std::string> ChildTask::childEnvironment(char** env)
{
    std::vector<std::string> out;
    for (char** e = env; e && *e; ++e) {
        if (!isStripped(*e))
            out.emplace_back(*e);
    }
    return out;
}

std::unique_ptr<ChildTask> ChildTask::start(const std::string& path,
                                            const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const std::vector<std::string> envStrings = childEnvironment(environ);
    std::vector<char*> envp;
    envp.reserve(envStrings.size() + 1);
    for (const std::string& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    SpawnAttr attr;
    // The host thread that loads us may block signals or ignore them; the child must still
    // stop on SIGTERM and see SIGCHLD/SIGPIPE as a normal program does.
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD, SIGQUIT})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr.attr, &empty);
    posix_spawnattr_setsigdefault(&attr.attr, &defaults);
    posix_spawnattr_setflags(&attr.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    SpawnActions actions;
    // The host's stdin is not the child's to read, and descriptors the host opened without
    // close-on-exec (sockets, files, pipes) must not stay open in a process that outlives them.
    posix_spawn_file_actions_addopen(&actions.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions.actions, STDERR_FILENO + 1);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions.actions, &attr.attr, argv.data(),
                               envp.data());
    if (rc != 0)
        throw std::runtime_error("Cannot start '" + path + "': " + std::strerror(rc));
    return std::unique_ptr<ChildTask>(new ChildTask(pid));
}

ChildTask::~ChildTask()
{
    terminate();
}

bool ChildTask::reapLocked()
{
    if (reaped_)
        return true;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    // ECHILD: a host that ignores SIGCHLD, or reaps every child itself, has collected it.
    if (r == pid_)
        waitStatus_ = status;
    if (r == pid_ || (r < 0 && errno == ECHILD))
        reaped_ = true;
    return reaped_;
}

std::optional<int> ChildTask::waitStatus()
{
    std::lock_guard lock(mutex_);
    reapLocked();
    return waitStatus_;
}

bool ChildTask::isRunning()
{
    std::lock_guard lock(mutex_);
    return !reapLocked();
}

void ChildTask::terminate(double graceSeconds)
{
    // A forked copy of the host must not stop the original's child.
    if (!owner_.isCurrent())
        return;
    std::lock_guard lock(mutex_);
    if (reapLocked())
        return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(graceSeconds);
    while (!reapLocked()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace Pelqa::VRPC
