#pragma once
// A small master for driving a real child program over the real channel: it creates the
// channel in a temporary folder, starts the child with the three arguments the plug-ins pass,
// and sends requests the way the plug-ins do.

#include "channel/Message.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Pelqa::Child::Testing {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// A fresh folder under the system's temporary directory.
std::string makeTempDir();

// Little-endian bytes of plain values, appended in order.
template <typename... T>
Bytes bytesOf(const T&... values)
{
    Bytes out((sizeof values + ... + 0));
    size_t at = 0;
    ((std::memcpy(out.data() + at, &values, sizeof values), at += sizeof values), ...);
    return out;
}

// A render request for a width x height frame whose bytes count up from `seed`.
Bytes renderPayload(int32_t width, int32_t height, const std::string& values,
                    int8_t bytesPerChannel = 1, uint8_t seed = 0);

// Status of a render reply (first 32-bit word); -1 for a payload shorter than 8 bytes.
int32_t replyStatus(const Pelqa::VRPC::Message& reply);
std::string textOf(const Pelqa::VRPC::Message& message);

class TestMaster {
public:
    // The channel lives in `dir` (made when empty), which the master removes unless told to
    // keep it.
    explicit TestMaster(std::string dir = {}, bool removeDir = true);
    ~TestMaster();
    TestMaster(const TestMaster&) = delete;
    TestMaster& operator=(const TestMaster&) = delete;

    // Starts the program with the channel's base name, the trace log and the application log,
    // without a display and with channel tracing on. `env` adds or replaces variables.
    pid_t spawn(const std::string& program, const std::vector<std::string>& env = {});
    pid_t childPid() const { return m_child; }

    // Sends a request and waits for its answer; Msg_None after the deadline or a shutdown.
    Pelqa::VRPC::Message request(int32_t type, const Bytes& payload = {},
                                 std::chrono::milliseconds deadline = 20s);
    // Sends a message that awaits no answer.
    void post(int32_t type, const Bytes& payload = {});
    Pelqa::VRPC::Message handshake();

    // Waits for the child to end: its exit status (128 + signal when killed), or none.
    std::optional<int> waitExit(std::chrono::milliseconds limit);

    std::string traceLog() const;
    std::vector<Pelqa::VRPC::Message> unsolicited();
    const std::string& dir() const { return m_dir; }
    const std::string& baseName() const { return m_base; }

private:
    std::string m_dir;
    std::string m_base;
    bool m_removeDir;
    pid_t m_child = -1;
    std::mutex m_mutex;
    std::vector<Pelqa::VRPC::Message> m_unsolicited;
};

// Starts `program` in a fresh process (with `env` added), has it draw one render request and
// returns its reply, Msg_None when none came; the child is told to quit before this returns.
// One master exists per process, so no other TestMaster may be alive meanwhile.
Pelqa::VRPC::Message renderInFreshChild(const std::string& program, const Bytes& request,
                                        const std::vector<std::string>& env = {});

// Draws `request` in two fresh processes of `program`, each with one worker: success when both
// answer with a drawn frame and the two replies are the same bytes.
::testing::AssertionResult sameBytesInTwoProcesses(const std::string& program, const Bytes& request);

// Waits for any process that this process may reap (a child, or an orphan once this process is
// a subreaper); its exit status as in waitExit.
std::optional<int> waitForProcess(pid_t pid, std::chrono::milliseconds limit);

} // namespace Pelqa::Child::Testing
