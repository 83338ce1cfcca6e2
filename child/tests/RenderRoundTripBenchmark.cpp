// Round trip of render requests through the channel and a child program whose renderer copies
// the frame: the cost that the channel and the child core add to every frame, for several frame
// sizes and numbers of frames in flight.
//
//   pelqa_render_roundtrip_bench [child program]   (default: the Esquisse child with the copy
//                                                 renderer)

#include "channel/Message.h"
#include "child/tests/TestMaster.h"

#include <cstdio>
#include <future>
#include <vector>

using namespace Pelqa::Child::Testing;
namespace V = Pelqa::VRPC;

int main(int argc, char** argv)
{
    const std::string program = argc > 1 ? argv[1] : PELQA_STANDIN_CHILD;
    TestMaster master;
    master.spawn(program, {"PELQA_RPC_LOG=0"});
    if (master.handshake().type != V::S2M_Started) {
        std::fprintf(stderr, "handshake failed\n");
        return 1;
    }

    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {{8, 8}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    std::printf("%-10s %8s %12s %12s\n", "frame", "inflight", "ms/frame", "MB/s (in)");
    for (const Size size : sizes) {
        const Bytes request = renderPayload(size.width, size.height, "");
        for (int inflight : {1, 4, 8}) {
            const int frames = 24;
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::future<bool>> senders;
            for (int s = 0; s < inflight; ++s) {
                senders.push_back(std::async(std::launch::async, [&] {
                    bool ok = true;
                    for (int f = 0; f < frames / inflight; ++f)
                        ok = ok && replyStatus(master.request(V::M2S_Render, request, 60s)) == 0;
                    return ok;
                }));
            }
            bool ok = true;
            for (auto& s : senders)
                ok = s.get() && ok;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%4dx%-5d %8d %12.2f %12.0f%s\n", size.width, size.height, inflight,
                        seconds * 1000 / frames, double(request.size()) * frames / seconds / 1e6,
                        ok ? "" : "  (failed replies)");
        }
    }
    master.post(V::M2S_Quit);
    return master.waitExit(10s) == 0 ? 0 : 1;
}
