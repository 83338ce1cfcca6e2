// A stand-in for the Esquisse child program, speaking the slave side of the channel, for the
// After Effects plug-in's tests. It records every request (payload into "<n>-<type>.bin" in
// $PELQA_STUB_RECORD, its command line into "argv-<pid>.txt") and answers predictably: renders
// come back with red, green and blue inverted (255 - v, or 32768 - v for 2-byte channels) and
// alpha kept, each on a thread of its own after a short random pause so replies overtake
// each other.
//
// $PELQA_STUB_MODE: "ok" (default), "bad-handshake", "status-1" (refuses renders),
// "short-reply" (status 0 without rows), "wrong-size" (one row too few), "die-on-render",
// "echo" (rows back unchanged at once, for measuring the bridge).
// $PELQA_STUB_RENDER_PAUSE_MS: a fixed pause before each render's answer (a slow drawing).
// $PELQA_STUB_DESCRIPTION / $PELQA_STUB_CHANGES / $PELQA_STUB_UI: files whose text answers
// M2S_ParamsSetup / M2S_ParamChanged / M2S_UpdateUI (a built-in description and empty change
// texts otherwise).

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

std::string answerFile(const char* variable)
{
    const std::string file = env(variable);
    return file.empty() ? std::string() : readFile(file);
}

void render(Message request)
{
    static std::mt19937 rng(std::random_device{}());
    static std::mutex rngMutex;
    int pause;
    {
        std::lock_guard lock(rngMutex);
        pause = int(rng() % 6);
    }
    if (const std::string fixed = env("PELQA_STUB_RENDER_PAUSE_MS"); !fixed.empty())
        pause = std::atoi(fixed.c_str());
    if (env("PELQA_STUB_MODE") != "echo")
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    const std::string mode = env("PELQA_STUB_MODE", "ok");
    if (mode == "die-on-render")
        _exit(3);
    if (mode == "echo") {
        RenderRequest r;
        if (parseRenderRequest(request, r) == RenderRequestError::None) {
            std::vector<uint8_t> out(sizeof(RenderReplyHeader) + size_t(r.rowsSize));
            std::memcpy(out.data() + sizeof(RenderReplyHeader), r.rows, size_t(r.rowsSize));
            reply(request, S2M_Rendered, out.data(), int32_t(out.size()));
            return;
        }
    }
    RenderReplyHeader head{};
    RenderRequest r;
    if (mode == "status-1" || mode == "short-reply" ||
        parseRenderRequest(request, r) != RenderRequestError::None) {
        head.status = mode == "short-reply" ? 0 : 1;
        reply(request, S2M_Rendered, &head, sizeof(head));
        return;
    }
    const int64_t rows = mode == "wrong-size" ? r.rowsSize - r.stride : r.rowsSize;
    std::vector<uint8_t> out(sizeof(head) + size_t(rows));
    uint8_t* o = out.data() + sizeof(head);
    if (r.header.bytesPerChannel == 1) {
        for (int64_t i = 0; i < rows; ++i)
            o[i] = i % 4 == 0 ? r.rows[i] : uint8_t(255 - r.rows[i]);
    } else {
        for (int64_t i = 0; i + 1 < rows; i += 2) {
            uint16_t v;
            std::memcpy(&v, r.rows + i, 2);
            if ((i / 2) % 4 != 0)
                v = uint16_t(32768 - std::min<uint16_t>(v, 32768));
            std::memcpy(o + i, &v, 2);
        }
    }
    reply(request, S2M_Rendered, out.data(), int32_t(out.size()));
}

void handler(Message& m)
{
    const int n = ++g_sequence;
    writeRecord(std::to_string(n) + "-" + std::to_string(m.type) + ".bin", m.data.data(), m.data.size());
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
        const std::string text = answerFile("PELQA_STUB_CHANGES");
        reply(m, S2M_ParamChanges, text.data(), int32_t(text.size()));
        break;
    }
    case M2S_UpdateUI: {
        const std::string text = answerFile("PELQA_STUB_UI");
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
    writeRecord("argv-" + std::to_string(getpid()) + ".txt", args.data(), args.size());
    if (argc < 4)
        return 2;
    createBroker(argv[1], Slave, handler);
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    destroyBroker();
    return 0;
}
