// Two processes over one channel: this program creates the channel as master, starts itself
// again as the slave, exchanges a handshake and a parameter request with it, quits it and
// removes the channel files. Each side prints what it does.

#include "channel/Broker.h"
#include "channel/ChannelTimeouts.h"
#include "channel/ParamDescription.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so the slave inherits this process's environment.
extern char** environ;

using namespace Pelqa::VRPC;

namespace {

// Runs for every message the slave receives; each answer to a request carries that request's
// m.waiter back to the master.
void slaveHandler(Message& m)
{
    std::printf("  [slave]  received %s (%d bytes)\n", std::string(messageTypeName(m.type)).c_str(),
                m.size);
    switch (m.type) {
    case M2S_Handshake: {
        uint32_t master = 0;
        // The handshake payload is the master's pid in 4 bytes; a shorter payload leaves 0 as the
        // watched pid.
        if (m.data.size() >= 4)
            std::memcpy(&master, m.data.data(), 4);
        setWatchedPid(master);
        const uint64_t self = currentProcessId();
        // Answers with its own pid in 8 bytes; the master copies it only when the reply is exactly
        // 8 bytes long.
        send_message_async(getBroker(), S2M_Started, m.waiter, &self, 8);
        std::printf("  [slave]  watching master %u, answered S2M_Started\n", master);
        break;
    }
    case M2S_ParamsSetup: {
        ParamTree tree;
        // Two parameters, matching the master's check that the parsed tree holds exactly 2.
        addSliderParam(tree, 1, "Stroke width", 10, 12, 1, 100, ParamSupervise);
        addCheckboxParam(tree, 2, "Colour", true, true, 0);
        const std::string text = serialize(tree);
        send_message_async(getBroker(), S2M_ParamStr, m.waiter, text.data(), int32_t(text.size()));
        std::printf("  [slave]  answered S2M_ParamStr with a %zu-byte description\n", text.size());
        break;
    }
    case M2S_Quit:
        // S2M_Exiting goes with waiter 0, as no send awaits it. The shutdown from inside the
        // handler ends runSlave's poll loop, which then destroys the broker.
        send_message_async(getBroker(), S2M_Exiting, 0, nullptr, 0);
        std::printf("  [slave]  answered S2M_Exiting, shutting down\n");
        getBroker()->shutdown();
        break;
    default:
        break;
    }
    std::fflush(stdout);
}

int runSlave(const std::string& base)
{
    try {
        std::lock_guard lock(brokerMutex());
        createBroker(base, Slave, slaveHandler);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "  [slave]  cannot open the channel: %s\n", e.what());
        return 1;
    }
    std::printf("  [slave]  pid %u opened %s_m2s and %s_s2m\n", currentProcessId(), base.c_str(),
                base.c_str());
    std::fflush(stdout);
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    destroyBroker();
    std::printf("  [slave]  channel closed, exiting\n");
    return 0;
}

int runMaster()
{
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR, or /tmp when it is unset or empty. mkstemp fills in the XXXXXX and creates a
    // placeholder file, which is unlinked at the end.
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelqa-XXXXXX";
    int fd = ::mkstemp(base.data());
    if (fd < 0) {
        std::perror("channel-demo: mkstemp");
        return 1;
    }
    ::close(fd);

    setLogSide('M');
    // Starts at failure, so an exception anywhere in the try block ends in FAILED.
    int status = 1;
    try {
        createBroker(base, Master, [](Message& m) {
            std::printf("  [master] unsolicited %s\n",
                        std::string(messageTypeName(m.type)).c_str());
        });
        std::printf("  [master] pid %u created %s_m2s and %s_s2m\n", currentProcessId(),
                    base.c_str(), base.c_str());

        std::string self = "/proc/self/exe", flag = "--slave";
        char* args[] = {self.data(), flag.data(), base.data(), nullptr};
        pid_t slave = -1;
        if (::posix_spawn(&slave, self.c_str(), nullptr, nullptr, args, environ) != 0)
            throw std::runtime_error("cannot start the slave");
        std::printf("  [master] started slave %d\n", int(slave));
        std::fflush(stdout);

        const uint32_t me = currentProcessId();
        Message reply;
        // When the deadline passes, the reply comes back as Msg_None with no data, so started
        // stays 0 and the run fails.
        send_message_sync(getBroker(), M2S_Handshake, 0, &me, 4, reply, HANDSHAKE_SECONDS);
        uint64_t started = 0;
        // Type and length are checked before copying, so a short or unexpected reply is never read
        // past its end.
        if (reply.type == S2M_Started && reply.data.size() == 8)
            std::memcpy(&started, reply.data.data(), 8);
        std::printf("  [master] handshake answered by %s from pid %llu\n",
                    std::string(messageTypeName(reply.type)).c_str(),
                    static_cast<unsigned long long>(started));

        const int32_t hostKind = 3;
        send_message_sync(getBroker(), M2S_ParamsSetup, 0, &hostKind, 4, reply, 10);
        const std::string text(reply.data.begin(), reply.data.end());
        // The reply payload is parameter text; deserialize turns it back into the tree counted
        // below.
        const ParamTree tree = deserialize(text);
        std::printf("  [master] %s holds %zu parameters:\n%s",
                    std::string(messageTypeName(reply.type)).c_str(), tree.size(), text.c_str());

        send_message_async(getBroker(), M2S_Quit, 0, nullptr, 0);
        std::printf("  [master] sent M2S_Quit\n");
        std::fflush(stdout);
        // The slave is waited for first, so it has destroyed its own broker before the master's
        // destroyBroker removes both slot files.
        int slaveStatus = 0;
        ::waitpid(slave, &slaveStatus, 0);
        destroyBroker();
        // access fails for a missing file, so gone is true only when both slot files were removed.
        const bool gone = ::access((base + "_m2s").c_str(), F_OK) != 0 &&
                          ::access((base + "_s2m").c_str(), F_OK) != 0;
        std::printf("  [master] slave exited with %d; channel files %s\n",
                    WIFEXITED(slaveStatus) ? WEXITSTATUS(slaveStatus) : -1,
                    gone ? "removed" : "STILL PRESENT");
        // Success needs a nonzero pid from the handshake, exactly two parameters and both slot
        // files gone.
        status = (started != 0 && tree.size() == 2 && gone) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "  [master] %s\n", e.what());
        destroyBroker();
    }
    ::unlink(base.c_str());
    std::printf(status == 0 ? "channel demo: OK\n" : "channel demo: FAILED\n");
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Line-buffered even into a pipe, so that the two processes' lines interleave in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Without a trace-log path every channel line would become a notice on standard error.
    setThunkLogPath("/dev/null");
    // Started again with "--slave <base>", the program is the slave; otherwise it is the master.
    if (argc == 3 && std::strcmp(argv[1], "--slave") == 0)
        return runSlave(argv[2]);
    return runMaster();
}
