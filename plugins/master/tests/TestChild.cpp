// A child program for the master's tests: records its command line and environment, then
// behaves as $PELQA_TEST_CHILD_MODE says: "sleep" (default; until a signal), "exit" (at once),
// "ignore-term" (ignores SIGTERM), "serve" (opens the channel named by its first argument,
// answers the handshake, every other request with S2M_Ok, and ends on the quit message).

#include "channel/Broker.h"
#include "channel/Message.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace Pelqa::VRPC;

void serveHandler(Message& m)
{
    if (m.type == M2S_Handshake) {
        const uint64_t pid = uint64_t(getpid());
        send_message_async(getBroker(), S2M_Started, m.waiter, &pid, sizeof(pid));
    } else if (m.type == M2S_Quit) {
        send_message_async(getBroker(), S2M_Exiting, m.waiter, nullptr, 0);
        getBroker()->shutdown();
    } else {
        send_message_async(getBroker(), S2M_Ok, m.waiter, nullptr, 0);
    }
}

int serve(const char* baseName)
{
    createBroker(baseName, Slave, serveHandler);
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    destroyBroker();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* dir = std::getenv("PELQA_TEST_RECORD");
    const char* modeEnv = std::getenv("PELQA_TEST_CHILD_MODE");
    const std::string mode = modeEnv ? modeEnv : "sleep";
    if (mode == "ignore-term")
        signal(SIGTERM, SIG_IGN);
    if (dir) {
        const std::string base = std::string(dir) + "/";
        const std::string pid = std::to_string(getpid());
        {
            std::ofstream out(base + ".tmp-" + pid);
            for (int i = 0; i < argc; ++i)
                out << argv[i] << '\n';
            out << "--env--\n";
            for (char** e = environ; *e; ++e)
                out << *e << '\n';
            out << "--stdin--\n" << (isatty(0) ? "tty" : "") << '\n';
        }
        std::rename((base + ".tmp-" + pid).c_str(), (base + "child-" + pid + ".txt").c_str());
    }
    if (mode == "exit")
        return 0;
    if (mode == "serve")
        return argc > 1 ? serve(argv[1]) : 2;
    for (;;)
        pause();
}
