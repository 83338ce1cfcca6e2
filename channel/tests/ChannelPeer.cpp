// The other process of the channel tests: started by a test with a role, a base name and a
// trace-log path, it opens (or creates) its end of the channel and behaves as the test asks.
//
//   channel-test-peer echo      <base> <log>          slave; answers every request (see below)
//   channel-test-peer stall     <base> <log> [ms]     slave; the first request's handler blocks
//                                                     until shutdown, or shuts down after ms
//   channel-test-peer forge     <base> <log>          slave; sends a forged reply, then the real
//   channel-test-peer bad-size  <base> <log>          slave; answers with a size beyond the slot
//   channel-test-peer throw     <base> <log>          slave; its handler throws
//   channel-test-peer master    <base> <log>          master; creates the channel and idles
//   channel-test-peer log-lines <log> <lines>         writes lines from four threads
//   channel-test-peer trace     <log>                 one rpcTrace and one rpcLog line
//
// Prints "ready" on standard output once its broker exists. Exit status 0 when its channel
// ended by a shutdown, 2 on bad arguments, 3 when the broker could not be made.

#include "channel/Broker.h"
#include "channel/RpcLog.h"
#include "channel/SlotSemaphore.h"
#include "channel/tests/EchoProtocol.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Pelqa::VRPC;

namespace {

void sendReply(const Message& request, int32_t type, const std::vector<uint8_t>& payload)
{
    send_message_async(getBroker(), uint32_t(type), request.waiter, payload.data(),
                       int32_t(payload.size()));
}

void echoHandler(Message& m)
{
    if (m.type == M2S_Quit) {
        send_message_async(getBroker(), S2M_Exiting, 0, nullptr, 0);
        getBroker()->shutdown();
        return;
    }
    sendReply(m, S2M_Rendered, EchoProtocol::makeReply(m.data));
}

// Opens the channel, says "ready" to the test and serves until the channel is shut down.
int servePeer(const std::string& base, Role role, const MessageHandler& handler)
{
    try {
        std::lock_guard lock(brokerMutex());
        createBroker(base, role, handler);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "peer: %s\n", e.what());
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    destroyBroker();
    return 0;
}

int runSlave(const std::string& mode, const std::string& base, int extraMs)
{
    MessageHandler handler;
    if (mode == "echo") {
        handler = echoHandler;
    } else if (mode == "stall") {
        handler = [extraMs](Message&) {
            const auto start = std::chrono::steady_clock::now();
            while (!shutdownRequested()) {
                if (extraMs > 0 &&
                    std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(extraMs)) {
                    // The handler runs on the receiver thread: shutdown must not wait for it.
                    getBroker()->shutdown();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
    } else if (mode == "forge") {
        handler = [](Message& m) {
            std::vector<uint8_t> junk{1, 2, 3};
            send_message_async(getBroker(), S2M_Rendered, m.waiter + 1, junk.data(), 3);
            send_message_async(getBroker(), S2M_Rendered, m.waiter ^ (uint64_t(1) << 40),
                               junk.data(), 3);
            sendReply(m, S2M_Rendered, EchoProtocol::makeReply(m.data));
        };
    } else if (mode == "bad-size") {
        handler = [](Message& m) {
            // Writes the header by hand: no sender of the library can produce this size.
            BrokerBase& b = *getBroker();
            PumpHeader* h = b.outgoing().header();
            if (SlotSemaphore::wait(&h->s_empty, &h->shutdown,
                                    std::chrono::steady_clock::now() + std::chrono::seconds(5)) !=
                WaitResult::Acquired)
                return;
            h->type = S2M_Rendered;
            h->reply_to = m.waiter;
            h->waiter = 0;
            h->size = MAX_PAYLOAD + 1000;
            SlotSemaphore::post(&h->s_full);
        };
    } else if (mode == "throw") {
        handler = [](Message&) { throw std::runtime_error("peer handler failure"); };
    } else {
        return 2;
    }
    return servePeer(base, Slave, handler);
}

int runMaster(const std::string& base)
{
    return servePeer(base, Master, [](Message&) {});
}

int runLogLines(int lines)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, lines] {
            std::string fill(300 + 100 * t, char('a' + t));
            for (int i = 0; i < lines; ++i)
                rpcLog("peer %d line %d %s end\n", t, i, fill.c_str());
        });
    }
    for (auto& th : threads)
        th.join();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    if (mode == "trace") {
        setThunkLogPath(argv[2]);
        rpcTrace("trace line\n");
        rpcLog("log line\n");
        return 0;
    }
    if (mode == "log-lines") {
        setThunkLogPath(argv[2]);
        return runLogLines(std::atoi(argv[3]));
    }
    if (argc < 4)
        return 2;
    setThunkLogPath(argv[3]);
    if (mode == "master") {
        setLogSide('M');
        return runMaster(argv[2]);
    }
    return runSlave(mode, argv[2], argc > 4 ? std::atoi(argv[4]) : 0);
}
