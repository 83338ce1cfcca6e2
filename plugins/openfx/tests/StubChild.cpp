// A stand-in for the Artistic child program, speaking the slave side of the channel. It records
// every request it gets (payload into "<n>-<type>.bin" in $PELQA_STUB_RECORD, its command line
// and environment into "argv-<pid>.txt" and "env.txt") and answers in a way the tests can predict:
// renders come back with R, G and B inverted and alpha kept, on a thread per request and after
// a short random pause, so that replies overtake each other.
//
// $PELQA_STUB_MODE: "ok" (default), "bad-handshake" (answers the handshake with S2M_Ok),
// "die-on-render" (exits without answering the first render), "status-1" (refuses renders),
// "short-reply" (sends a reply without rows).
// $PELQA_STUB_DESCRIPTION / $PELQA_STUB_CHANGES: files whose text answers M2S_ParamsSetup /
// M2S_ParamChanged (a built-in description and an empty change text otherwise).

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/RenderWire.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

using namespace Pelqa::VRPC;

extern char** environ;

namespace {

std::atomic<int> g_sequence{0};

std::string env(const char* name, const char* fallback = "")
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Written under a temporary name first, so that a test never reads half a file.
void writeRecord(const std::string& name, const void* data, size_t size)
{
    const std::string dir = env("PELQA_STUB_RECORD");
    if (dir.empty())
        return;
    const std::string tmp = dir + "/." + name + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(static_cast<const char*>(data), std::streamsize(size));
    }
    std::rename(tmp.c_str(), (dir + "/" + name).c_str());
}

void record(const Message& m)
{
    const int n = ++g_sequence;
    writeRecord(std::to_string(n) + "-" + std::to_string(m.type) + ".bin", m.data.data(), m.data.size());
}

const char* kDescription = R"(param
{
    id 1
    name Preset
    supervise true
    type combobox
    def 1
    value 1
    values "Custom|Soft|Hard"
}
param
{
    id 2
    name Width
    type slider
    def 10
    min 0
    max 100
    value 10
}
)";

void reply(const Message& request, int32_t type, const void* data, int32_t size)
{
    send_message_async(getBroker(), uint32_t(type), request.waiter, data, size);
}

void render(Message request)
{
    static std::mt19937 rng(std::random_device{}());
    static std::mutex rngMutex;
    int pause;
    {
        std::lock_guard lock(rngMutex);
        pause = int(rng() % 20);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    const std::string mode = env("PELQA_STUB_MODE", "ok");
    if (mode == "die-on-render")
        _exit(3);
    Pelqa::VRPC::RenderReplyHeader head{};
    if (mode == "status-1" || mode == "short-reply") {
        head.status = mode == "status-1" ? 1 : 0;
        reply(request, S2M_Rendered, &head, sizeof(head));
        return;
    }
    Pelqa::VRPC::RenderRequestHeader h{};
    std::memcpy(&h, request.data.data(), sizeof(h));
    const size_t rows = size_t(h.width) * size_t(h.height) * 4;
    const uint8_t* in = request.data.data() + sizeof(h) + size_t(h.textLength);
    std::vector<uint8_t> out(sizeof(head) + rows);
    uint8_t* o = out.data() + sizeof(head);
    for (size_t i = 0; i < rows; i += 4) {
        o[i] = in[i];
        o[i + 1] = uint8_t(255 - in[i + 1]);
        o[i + 2] = uint8_t(255 - in[i + 2]);
        o[i + 3] = uint8_t(255 - in[i + 3]);
    }
    reply(request, S2M_Rendered, out.data(), int32_t(out.size()));
}

void handler(Message& m)
{
    record(m);
    const std::string mode = env("PELQA_STUB_MODE", "ok");
    switch (m.type) {
    case M2S_Handshake: {
        const uint64_t pid = uint64_t(getpid());
        if (mode == "bad-handshake")
            reply(m, S2M_Ok, nullptr, 0);
        else
            reply(m, S2M_Started, &pid, sizeof(pid));
        break;
    }
    case M2S_ParamsSetup: {
        const std::string file = env("PELQA_STUB_DESCRIPTION");
        const std::string text = file.empty() ? kDescription : readFile(file);
        reply(m, S2M_ParamStr, text.data(), int32_t(text.size()));
        break;
    }
    case M2S_ParamChanged: {
        const std::string file = env("PELQA_STUB_CHANGES");
        const std::string text = file.empty() ? std::string() : readFile(file);
        reply(m, S2M_ParamChanges, text.data(), int32_t(text.size()));
        break;
    }
    case M2S_DoDialog: reply(m, S2M_Ok, nullptr, 0); break;
    case M2S_Render: std::thread(render, std::move(m)).detach(); break;
    case M2S_Quit:
        reply(m, S2M_Exiting, nullptr, 0);
        getBroker()->shutdown();
        break;
    default: break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string args;
    for (int i = 0; i < argc; ++i)
        args += std::string(argv[i]) + "\n";
    // One file per launch, so that tests can count launches and find the pid.
    const std::string pid = std::to_string(getpid());
    writeRecord("argv-" + pid + ".txt", args.data(), args.size());
    std::string environment;
    for (char** e = environ; *e; ++e)
        environment += std::string(*e) + "\n";
    writeRecord("env.txt", environment.data(), environment.size());
    if (argc < 4)
        return 2;
    if (env("PELQA_STUB_MODE", "ok") == "no-display")
        return 3; // as the real child does when no display platform starts
    createBroker(argv[1], Slave, handler);
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    destroyBroker();
    return 0;
}
