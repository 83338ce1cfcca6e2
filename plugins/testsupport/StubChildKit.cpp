#include "plugins/testsupport/StubChildKit.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace Pelqa::StubChild {

using namespace Pelqa::VRPC;

namespace {

std::atomic<int> g_sequence{0};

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

} // namespace

std::string env(const char* name, const char* fallback)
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

std::string answerFile(const char* variable)
{
    const std::string file = env(variable);
    return file.empty() ? std::string() : readFile(file);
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

void recordLaunch(int argc, char** argv)
{
    std::string args;
    for (int i = 0; i < argc; ++i)
        args += std::string(argv[i]) + "\n";
    // One file per launch, so that tests can count launches and find the pid.
    writeRecord("argv-" + std::to_string(getpid()) + ".txt", args.data(), args.size());
}

int randomPauseMs(int below)
{
    static std::mt19937 rng(std::random_device{}());
    static std::mutex rngMutex;
    std::lock_guard lock(rngMutex);
    return int(rng() % unsigned(below));
}

void reply(const Message& request, int32_t type, const void* data, int32_t size)
{
    send_message_async(getBroker(), uint32_t(type), request.waiter, data, size);
}

bool answerCommon(Message& m)
{
    switch (m.type) {
    case M2S_Handshake: {
        const uint64_t pid = uint64_t(getpid());
        if (env("PELQA_STUB_MODE", "ok") == "bad-handshake")
            reply(m, S2M_Ok, nullptr, 0);
        else
            reply(m, S2M_Started, &pid, sizeof(pid));
        return true;
    }
    case M2S_ParamsSetup: {
        const std::string file = env("PELQA_STUB_DESCRIPTION");
        const std::string text = file.empty() ? kDescription : readFile(file);
        reply(m, S2M_ParamStr, text.data(), int32_t(text.size()));
        return true;
    }
    case M2S_ParamChanged: {
        const std::string text = answerFile("PELQA_STUB_CHANGES");
        reply(m, S2M_ParamChanges, text.data(), int32_t(text.size()));
        return true;
    }
    case M2S_DoDialog: reply(m, S2M_Ok, nullptr, 0); return true;
    case M2S_Quit:
        reply(m, S2M_Exiting, nullptr, 0);
        getBroker()->shutdown();
        return true;
    default: return false;
    }
}

int serve(const char* baseName, MessageHandler handler)
{
    createBroker(baseName, Slave, std::move(handler));
    while (!shutdownRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    destroyBroker();
    return 0;
}

} // namespace Pelqa::StubChild
