/*
 * Implements the test master and its helpers. The constructor makes the channel's base-name file,
 * points tracing at the folder and creates a master broker whose unsolicited messages are queued
 * under a mutex. spawn starts the child with a filtered environment, request and post send through
 * the process-wide broker, and waitExit reaps the child. The destructor destroys the broker before
 * reaping, so the queueing callback never outlives the object. renderInFreshChild chains spawn,
 * handshake, render, quit and wait, and sameBytesInTwoProcesses runs it twice and compares the
 * replies.
 */
#include "child/tests/TestMaster.h"

#include "channel/Broker.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The spawned child's environment is built from this process's own variables.
extern char** environ;

namespace Pelqa::Child::Testing {

using Pelqa::VRPC::Message;

// mkdtemp replaces the trailing XXXXXX in place, so the string's buffer becomes the created
// folder's path; a null return throws.
std::string makeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pelqa-child-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

Bytes renderPayload(int32_t width, int32_t height, const std::string& values,
                    int8_t bytesPerChannel, uint8_t seed)
{
    const int32_t textLength = int32_t(values.size());
    const uint8_t paramCount = 0;
    const uint8_t reserved[2] = {0, 0};
    // The header is the packed bytes of these fields in this order, with no padding between them,
    // because bytesOf copies each by its exact size; the constants after height are the same for
    // every request.
    Bytes out = bytesOf(width, height, int32_t(1), uint32_t(1), int32_t(1), uint32_t(1),
                        int32_t(0), int32_t(1), textLength, paramCount, bytesPerChannel,
                        reserved);
    // Four channels per pixel, computed in size_t so large frames do not overflow 32 bits: a 2x3
    // frame at one byte per channel gives 24 bytes.
    const size_t rows = size_t(4) * size_t(bytesPerChannel) * size_t(width) * size_t(height);
    const size_t textAt = out.size();
    // Layout: header, then the values text without a terminator, then the pixel block.
    out.resize(textAt + values.size() + rows);
    std::copy(values.begin(), values.end(), out.begin() + textAt);
    uint8_t* pixels = out.data() + textAt + values.size();
    // Pixel bytes wrap modulo 256: seed 250 gives 250 to 255, then 0, 1 and so on.
    for (size_t i = 0; i < rows; ++i)
        pixels[i] = uint8_t(seed + i);
    return out;
}

int32_t replyStatus(const Message& reply)
{
    // A payload under 8 bytes counts as having no status; otherwise the first four bytes are
    // copied in host byte order, and memcpy avoids an unaligned read.
    if (reply.data.size() < 8)
        return -1;
    int32_t status;
    std::memcpy(&status, reply.data.data(), sizeof status);
    return status;
}

std::string textOf(const Message& message)
{
    // The whole payload as raw bytes, embedded zeros included.
    return std::string(message.data.begin(), message.data.end());
}

// m_base is built from m_dir, which works because m_dir is declared before it.
TestMaster::TestMaster(std::string dir, bool removeDir)
    : m_dir(dir.empty() ? makeTempDir() : std::move(dir))
    , m_base(m_dir + "/pelqa-channel")
    , m_removeDir(removeDir)
{
    // Writing a single zero byte is enough to create the file.
    std::ofstream(m_base).put('\0'); // the base-name file stays in place, as the plug-ins keep it
    Pelqa::VRPC::setLogSide('M');
    Pelqa::VRPC::setThunkLogPath(m_dir + "/trace.log");
    std::lock_guard lock(Pelqa::VRPC::brokerMutex());
    // The callback captures this, so the broker must be gone before the members it fills; the
    // destructor destroys it first.
    Pelqa::VRPC::createBroker(m_base, Pelqa::VRPC::Master, [this](Message& message) {
        std::lock_guard queued(m_mutex);
        m_unsolicited.push_back(std::move(message));
    });
}

TestMaster::~TestMaster()
{
    {
        std::lock_guard lock(Pelqa::VRPC::brokerMutex());
        Pelqa::VRPC::destroyBroker();
    }
    // The child gets five seconds to end on its own; only then is it killed, and the second wait
    // reaps it.
    if (m_child > 0 && !waitExit(5s)) {
        ::kill(m_child, SIGKILL);
        waitExit(5s);
    }
    if (m_removeDir) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_dir, ignored);
    }
}

pid_t TestMaster::spawn(const std::string& program, const std::vector<std::string>& env)
{
    // The child must run as on a render node: no display, platform not chosen.
    const std::vector<std::string> dropped = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                              "PELQA_RPC_LOG="};
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string var = *e;
        bool keep = true;
        for (const auto& prefix : dropped)
            keep = keep && var.rfind(prefix, 0) != 0;
        for (const auto& extra : env)
            keep = keep && var.rfind(extra.substr(0, extra.find('=') + 1), 0) != 0;
        if (keep)
            vars.push_back(var);
    }
    // Dropped above and set here, so channel tracing is on whatever the parent had.
    vars.push_back("PELQA_RPC_LOG=1");
    vars.insert(vars.end(), env.begin(), env.end());

    // The child's argv[0] is the program path, followed by the channel base name, the trace log
    // and the application log.
    std::vector<std::string> args = {program, m_base, m_dir + "/trace.log", m_dir + "/app.log"};
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    // posix_spawn takes the program as a path and does not search PATH; the pointers in argv and
    // envp stay valid because args and vars outlive the call.
    if (::posix_spawn(&m_child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + program);
    return m_child;
}

Message TestMaster::request(int32_t type, const Bytes& payload, std::chrono::milliseconds deadline)
{
    Message reply;
    Pelqa::VRPC::send_message_sync(Pelqa::VRPC::getBroker(), uint32_t(type), 0,
                                   payload.empty() ? nullptr : payload.data(),
                                   int32_t(payload.size()), reply, deadline);
    return reply;
}

void TestMaster::post(int32_t type, const Bytes& payload)
{
    Pelqa::VRPC::send_message_async(Pelqa::VRPC::getBroker(), uint32_t(type), 0,
                                    payload.empty() ? nullptr : payload.data(),
                                    int32_t(payload.size()));
}

Message TestMaster::handshake()
{
    // The handshake carries this process's id as a 32-bit value.
    return request(Pelqa::VRPC::M2S_Handshake, bytesOf(uint32_t(::getpid())));
}

Message renderInFreshChild(const std::string& program, const Bytes& request,
                           const std::vector<std::string>& env)
{
    TestMaster master;
    master.spawn(program, env);
    // Without S2M_Started an empty message is returned, and the master's destructor then stops the
    // child.
    if (master.handshake().type != Pelqa::VRPC::S2M_Started)
        return {};
    Message reply = master.request(Pelqa::VRPC::M2S_Render, request, 60s);
    master.post(Pelqa::VRPC::M2S_Quit);
    master.waitExit(10s);
    return reply;
}

::testing::AssertionResult sameBytesInTwoProcesses(const std::string& program, const Bytes& request)
{
    const Message first = renderInFreshChild(program, request, {"PELQA_WORKERS=1"});
    if (first.type != Pelqa::VRPC::S2M_Rendered || replyStatus(first) != 0)
        return ::testing::AssertionFailure() << "the first process drew nothing (type " << first.type
                                             << ", status " << replyStatus(first) << ")";
    // Both runs use one worker, so the frames are expected to be bit-identical.
    const Message second = renderInFreshChild(program, request, {"PELQA_WORKERS=1"});
    if (second.data == first.data)
        return ::testing::AssertionSuccess();
    size_t differ = 0;
    // Only the shared prefix is compared; a length difference shows up in the reported sizes.
    for (size_t i = 0; i < std::min(first.data.size(), second.data.size()); ++i)
        differ += first.data[i] != second.data[i];
    return ::testing::AssertionFailure() << differ << " of " << first.data.size()
                                         << " bytes differ (second reply: " << second.data.size()
                                         << " bytes)";
}

std::optional<int> waitForProcess(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG polls every 10 ms instead of blocking; a child killed by SIGKILL (9) reports
        // 137, and a waitpid error such as a pid that is not ours ends the wait with no status.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

std::optional<int> TestMaster::waitExit(std::chrono::milliseconds limit)
{
    if (m_child <= 0)
        return std::nullopt;
    auto status = waitForProcess(m_child, limit);
    // m_child is cleared only once reaped, so the destructor neither waits for nor kills an ended
    // child.
    if (status)
        m_child = -1;
    return status;
}

std::string TestMaster::traceLog() const
{
    std::ifstream in(m_dir + "/trace.log");
    std::stringstream text;
    // A missing log yields empty text.
    text << in.rdbuf();
    return text.str();
}

std::vector<Message> TestMaster::unsolicited()
{
    std::lock_guard lock(m_mutex);
    // A copy under the lock: messages stay queued, so each call returns everything received so
    // far.
    return m_unsolicited;
}

} // namespace Pelqa::Child::Testing
