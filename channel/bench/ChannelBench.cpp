// Round trip of one 4K frame (3840 x 2160 x 4 bytes) through the channel and back, against two
// in-process memcpy of the same size: the floor that any two-copy transport could reach.
//
//   pelqa_channel_bench [rounds] [directory]      (directory of the channel files: default $TMPDIR or /tmp)
//
// The slave is this program started again with "--slave <base>"; it echoes every request.

#include "channel/Broker.h"
#include "channel/RpcLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn below, so the slave starts with this process's environment.
extern char** environ;

using namespace Pelqa::VRPC;
using Clock = std::chrono::steady_clock;

namespace {

// 3840 * 2160 * 4 = 33,177,600 bytes; casting the first factor makes the whole product size_t
// arithmetic.
constexpr size_t kFrameBytes = size_t(3840) * 2160 * 4;

// Acts as the echo peer. Its handler sends each request's bytes back as S2M_Rendered with the
// request's waiter, so the master's synchronous send gets back exactly what it sent. This thread
// only polls every 10 ms until the channel is shut down.
int runSlave(const std::string& base)
{
    try {
        createBroker(base, Slave, [](Message& m) {
            send_message_async(getBroker(), S2M_Rendered, m.waiter, m.data.data(), m.size);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slave: %s\n", e.what());
        return 1;
    }
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    destroyBroker();
    return 0;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--slave") == 0)
        return runSlave(argv[2]);

    // atoi yields 0 for text that is not a number, and max lifts that to 1: "abc" gives 1 round,
    // while no argument gives 20.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
    std::string base = dir + "/pelqa-bench-XXXXXX";
    // mkstemp replaces XXXXXX in place with a unique suffix and creates that file. base then names
    // the channel files base + "_m2s" and base + "_s2m", and every exit path after this unlinks
    // the placeholder.
    int fd = ::mkstemp(base.data());
    if (fd < 0) {
        std::perror("mkstemp");
        return 1;
    }
    ::close(fd);

    setLogSide('M');
    try {
        // The echoes are taken as replies by send_message_sync, so this handler has nothing to do.
        createBroker(base, Master, [](Message&) {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "master: %s\n", e.what());
        ::unlink(base.c_str());
        return 1;
    }
    std::string self = "/proc/self/exe", flag = "--slave";
    char* args[] = {self.data(), flag.data(), base.data(), nullptr};
    pid_t slave = -1;
    // posix_spawn reports failure by its return value. On failure the broker is destroyed and the
    // placeholder removed before exiting.
    if (::posix_spawn(&slave, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "cannot start the slave\n");
        destroyBroker();
        ::unlink(base.c_str());
        return 1;
    }

    std::vector<uint8_t> frame(kFrameBytes);
    // The value depends on the position, so a reply with shifted or lost bytes compares unequal to
    // the frame.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 131 + (i >> 12));

    Message reply;
    bool ok = true;
    auto roundTrip = [&] {
        send_message_sync(getBroker(), M2S_Render, 0, frame.data(), int32_t(frame.size()), reply, 0);
        ok = ok && reply.size == int32_t(frame.size()) && reply.data == frame;
    };
    for (int i = 0; i < 3; ++i)
        roundTrip();  // warm up: first touch of the slot pages in both processes
    double channelMs = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        send_message_sync(getBroker(), M2S_Render, 0, frame.data(), int32_t(frame.size()), reply, 0);
        channelMs += msSince(start);
        ok = ok && reply.data.size() == frame.size();
    }
    channelMs /= rounds;

    std::vector<uint8_t> a(kFrameBytes), b(kFrameBytes);
    std::memcpy(a.data(), frame.data(), kFrameBytes);  // first touch outside the timing
    std::memcpy(b.data(), a.data(), kFrameBytes);
    double copyMs = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        std::memcpy(a.data(), frame.data(), kFrameBytes);
        std::memcpy(b.data(), a.data(), kFrameBytes);
        copyMs += msSince(start);
    }
    copyMs /= rounds;

    // waitpid below blocks until the slave has left its poll loop and exited.
    send_message_async(getBroker(), M2S_Quit, 0, nullptr, 0);
    destroyBroker();
    int status = 0;
    ::waitpid(slave, &status, 0);
    ::unlink(base.c_str());

    std::printf("frame %zu bytes (3840x2160x4), %d rounds, channel files in %s\n", kFrameBytes,
                rounds, dir.c_str());
    std::printf("channel round trip: %8.2f ms  (%.0f MB/s each way)\n", channelMs,
                kFrameBytes / 1e6 / (channelMs / 2e3));
    std::printf("two memcpy:         %8.2f ms\n", copyMs);
    std::printf("ratio:              %8.2f\n", channelMs / copyMs);
    // Checked after the report, so the timings still print when a reply was wrong; the exit status
    // is then 1.
    if (!ok) {
        std::printf("ERROR: a reply differed from its request\n");
        return 1;
    }
    return 0;
}
