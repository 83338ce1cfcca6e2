// A stand-in for the Artistic child program, for the OpenFX plug-in's tests (the shared
// recording and answers: plugins/testsupport/StubChildKit.h). It also records its environment
// into "env.txt". Renders come back with R, G and B inverted and alpha kept, on a thread per
// request and after a short random pause, so that replies overtake each other.
//
// $PELQA_STUB_MODE: "ok" (default), "bad-handshake" (answers the handshake with S2M_Ok),
// "die-on-render" (exits without answering the first render), "status-1" (refuses renders),
// "short-reply" (sends a reply without rows), "no-display" (exits at once with 3).

#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "plugins/testsupport/StubChildKit.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Pelqa::VRPC;
using namespace Pelqa::StubChild;

extern char** environ;

namespace {

void render(Message request)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(randomPauseMs(20)));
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
    if (m.type == M2S_Render)
        std::thread(render, std::move(m)).detach();
    else
        answerCommon(m);
}

} // namespace

int main(int argc, char** argv)
{
    recordLaunch(argc, argv);
    std::string environment;
    for (char** e = environ; *e; ++e)
        environment += std::string(*e) + "\n";
    writeRecord("env.txt", environment.data(), environment.size());
    if (argc < 4)
        return 2;
    if (env("PELQA_STUB_MODE", "ok") == "no-display")
        return 3; // as the real child does when no display platform starts
    return serve(argv[1], handler);
}
