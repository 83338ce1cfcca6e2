/*
 * Test helpers for the channel tests. PeerProcess starts the peer program as a child with an
 * edited environment and reads its standard output through a pipe, so a test can wait for the
 * "ready" line, wait for the exit status or send a signal. A child that is still running when the
 * object is destroyed is killed and reaped. TempDir creates a private directory for one test and
 * removes it with its contents, and the two free functions read a whole file or test whether a
 * path exists.
 */
#include "channel/tests/PeerProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, which is copied into the child's environment with the requested
// changes.
extern char** environ;

namespace Pelqa::VRPC::Testing {

PeerProcess::PeerProcess(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 action below still gives it the
    // write end as standard output, because a duplicated descriptor does not keep the
    // close-on-exec flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);

    // argv[0] is both the program path given to posix_spawn and the child's own program name; the
    // caller's args follow it.
    std::vector<std::string> argStore{CHANNEL_TEST_PEER};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    // An inherited entry is dropped when its name matches any change; "NAME" alone yields the
    // whole entry as the name, so it removes the variable and adds nothing back.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& change : env) {
            const std::string name = change.substr(0, change.find('='));
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        }
        if (!replaced)
            envStore.push_back(entry);
    }
    // Only changes that contain '=' are added, which makes a bare "NAME" act as a removal.
    for (const auto& change : env)
        if (change.find('=') != std::string::npos)
            envStore.push_back(change);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    if (rc != 0)
        throw std::runtime_error(std::string("posix_spawn failed: ") + std::strerror(rc));
}

PeerProcess::~PeerProcess()
{
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        ::close(out_);
}

// Reads accumulate in got, so a "ready\n" that arrives split across two reads is still found.
bool PeerProcess::waitReady(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::string got;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{out_, POLLIN, 0};
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           end - std::chrono::steady_clock::now()).count());
        if (::poll(&p, 1, std::max(left, 0)) <= 0)
            continue;
        char buf[64];
        ssize_t n = ::read(out_, buf, sizeof buf);
        // End of file or a read error means the peer will not print "ready" any more.
        if (n <= 0)
            return false;
        got.append(buf, size_t(n));
        if (got.find("ready\n") != std::string::npos)
            return true;
    }
    return false;
}

// Polls with WNOHANG every 5 ms until the deadline. Once the child has been reaped, later calls
// return nothing because its status cannot be read again.
std::optional<int> PeerProcess::waitExit(std::chrono::milliseconds timeout)
{
    if (reaped_)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            // A child killed by a signal reports its negated number, for example -9 for SIGKILL.
            return -WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// No signal is sent after reaping, since the pid may by then belong to another process.
void PeerProcess::kill(int signal)
{
    if (!reaped_)
        ::kill(pid_, signal);
}

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the X's in place to make the
    // name unique.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pelqa-channel-test-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

} // namespace Pelqa::VRPC::Testing
