#pragma once
// Starts the test peer (channel-test-peer) as a real second process and watches it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Pelqa::VRPC::Testing {

class PeerProcess {
public:
    // args after the program name; env entries "NAME=value" are added to this environment,
    // an entry "NAME" alone removes that variable.
    PeerProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~PeerProcess();  // kills a peer that still runs

    pid_t pid() const { return pid_; }
    // True when the peer printed "ready" within the time.
    bool waitReady(std::chrono::milliseconds timeout);
    // Exit status once it ended within the time (-signal when killed by one), else nothing.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    void kill(int signal);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
};

// A fresh directory for one test's channel files, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

} // namespace Pelqa::VRPC::Testing
