// A stand-in for the Esquisse child program, for the After Effects plug-in's tests (the shared
// recording and answers: plugins/testsupport/StubChildKit.h). Renders come back with red, green
// and blue inverted (255 - v, or 32768 - v for 2-byte channels) and alpha kept, each on a thread
// of its own after a short random pause so replies overtake each other.
//
// $PELQA_STUB_MODE: "ok" (default), "bad-handshake", "status-1" and "status-minus-5" (refuse
// renders with that status),
// "short-reply" (status 0 without rows), "wrong-size" (one row too few), "die-on-render",
// "echo" (rows back unchanged at once, for measuring the bridge).
// $PELQA_STUB_RENDER_PAUSE_MS: a fixed pause before each render's answer (a slow drawing).
// $PELQA_STUB_UI: a file whose text answers M2S_UpdateUI (an empty change text otherwise).
// $PELQA_STUB_FAIL_LAUNCHES: launch numbers, counted from 1 and separated by commas, on which
// the child exits at once (a child that fails to start).

#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "plugins/testsupport/StubChildKit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace Pelqa::VRPC;
using namespace Pelqa::StubChild;

namespace {

void render(Message request)
{
    int pause = randomPauseMs(6);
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
    if (mode == "status-1" || mode == "status-minus-5" || mode == "short-reply" ||
        parseRenderRequest(request, r) != RenderRequestError::None) {
        head.status = mode == "short-reply" ? 0 : mode == "status-minus-5" ? -5 : 1;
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
    record(m);
    switch (m.type) {
    case M2S_UpdateUI: {
        const std::string text = answerFile("PELQA_STUB_UI");
        reply(m, S2M_ParamChanges, text.data(), int32_t(text.size()));
        break;
    }
    case M2S_Render: std::thread(render, std::move(m)).detach(); break;
    default: answerCommon(m); break;
    }
}

// Whether this launch is one that is to fail: its number is the count of launches recorded.
bool launchFails()
{
    const std::string dir = env("PELQA_STUB_RECORD");
    const std::string failing = "," + env("PELQA_STUB_FAIL_LAUNCHES") + ",";
    if (dir.empty() || failing == ",,")
        return false;
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename().string().rfind("argv-", 0) == 0;
    return failing.find("," + std::to_string(n) + ",") != std::string::npos;
}

} // namespace

int main(int argc, char** argv)
{
    recordLaunch(argc, argv);
    if (launchFails())
        return 3;
    if (argc < 4)
        return 2;
    return serve(argv[1], handler);
}
