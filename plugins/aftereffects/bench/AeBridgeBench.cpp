// Milliseconds per frame of the render bridge: the test host renders frames through the built
// plug-in to a stand-in child that sends the rows straight back, so the figures are the
// plug-in's copies, the channel's two slot copies and the host-side checks, without drawing.
//
//   pelqa_ae_bridge_bench [frames]      (prints one line per size, depth and thread count)

#include "tools/aehost/AeHost.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace Pelqa::AeTestHost;

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::string tmpl = (fs::temp_directory_path() / "pelqa-ae-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return 1;
    const fs::path dir = tmpl;
    const fs::path bundle = dir / "GrafelVideoEsquisse.plugin";
    fs::create_directories(bundle / "Contents/Linux-x86-64");
    fs::create_directories(bundle / "Contents/Resources");
    fs::copy_file(fs::path(PELQA_AE_BUNDLE) / "Contents/Linux-x86-64/GrafelVideoEsquisse.so",
                  bundle / "Contents/Linux-x86-64/GrafelVideoEsquisse.so");
    fs::copy_file(PELQA_AE_STUB_CHILD, bundle / "Contents/Resources/GrafelVideoEsquisseMain");
    setenv("PELQA_RPC_DIR", dir.c_str(), 1);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    setenv("PELQA_STUB_MODE", "echo", 1);
    {
        HostOptions options;
        options.checkWorlds = false;
        AeHost host(bundle.string(), options);
        host.globalSetup();
        host.paramsSetup();
        std::printf("%-6s %-6s %8s %12s %10s\n", "size", "depth", "threads", "ms/frame", "MB/s");
        const struct {
            const char* name;
            int w, h;
        } sizes[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}, {"6K", 6144, 4096}}; // deep 6K: as 8-bit rows
        for (const auto& size : sizes) {
            for (bool deep : {false, true}) {
                for (int threads : {1, 4}) {
                    // The worlds are made before the clock starts: only renders are timed.
                    std::vector<World> ins, outs;
                    for (int t = 0; t < threads; ++t) {
                        ins.emplace_back(size.w, size.h, deep);
                        outs.emplace_back(size.w, size.h, deep);
                    }
                    std::vector<std::thread> pool;
                    const auto start = std::chrono::steady_clock::now();
                    for (int t = 0; t < threads; ++t) {
                        pool.emplace_back([&, t] {
                            for (int f = 0; f < frames; ++f)
                                host.render(ins[size_t(t)], outs[size_t(t)]);
                        });
                    }
                    for (std::thread& t : pool)
                        t.join();
                    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    const double perFrame = ms / (frames * threads);
                    const double mb = double(size.w) * size.h * (deep ? 8 : 4) / 1e6;
                    std::printf("%-6s %-6s %8d %12.2f %10.0f\n", size.name, deep ? "16" : "8", threads, perFrame,
                                mb / (perFrame / 1000.0));
                }
            }
        }
        host.globalSetdown();
        if (!host.violations().empty())
            std::fprintf(stderr, "%s", host.violationReport().c_str());
    }
    fs::remove_all(dir);
    return 0;
}
