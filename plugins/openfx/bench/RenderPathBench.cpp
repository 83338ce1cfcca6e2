// What the plug-in path adds to a frame: the OpenFX render action, through the test host, of a
// bundle whose child program only copies the frame. The engine's own time is then a single
// copy, so the figures are the road around it: the conversions, the two slots, the child's
// request and reply buffers. Prints, per frame size and depth, the first frame of a fresh child,
// the steady render action (1 frame in flight, best of 3 runs) and frames per second with 1 and 8
// frames in flight.
//
//   ofx-renderpath-bench [child program]   (default: the Esquisse child with the copy renderer)

#include "tools/ofxhost/TestHost.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace Pelqa::OfxTestHost;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A copy of the built bundle with `child` in place of its child program.
fs::path makeBundle(const fs::path& dir, const fs::path& child)
{
    const fs::path bundle = dir / "GrafelVideoArtistic.ofx.bundle";
    fs::create_directories(bundle / "Contents/Linux-x86-64");
    fs::create_directories(bundle / "Contents/Resources");
    fs::copy_file(fs::path(PELQA_OFX_BUNDLE) / "Contents/Linux-x86-64/GrafelVideoArtistic.ofx",
                  bundle / "Contents/Linux-x86-64/GrafelVideoArtistic.ofx");
    fs::copy_file(child, bundle / "Contents/Resources/GrafelVideoArtisticMain");
    return bundle;
}

// Frames per second with `inflight` threads each rendering into its own output image.
double framesPerSecond(Session& s, const Image& source, PixelDepth depth, int inflight, int frames,
                       bool& ok)
{
    std::vector<std::unique_ptr<Image>> outputs;
    for (int t = 0; t < inflight; ++t)
        outputs.push_back(std::make_unique<Image>(source.width(), source.height(), depth, Components::RGBA));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < inflight; ++t)
        threads.emplace_back([&, t] {
            for (int f = next++; f < frames; f = next++) {
                RenderSettings settings;
                settings.time = f;
                if (s.instance->render(source, *outputs[size_t(t)], settings) != 0)
                    failed = true;
            }
        });
    for (std::thread& t : threads)
        t.join();
    ok = ok && !failed;
    return frames * 1000.0 / msSince(t0);
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path child = argc > 1 ? argv[1] : PELQA_STANDIN_CHILD;
    char tmpl[] = "/tmp/pelqa-renderpath-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = tmpl;
    int status = 0;
    try {
        const fs::path bundle = makeBundle(dir, child);
        struct Case {
            int width, height;
            PixelDepth depth;
        };
        const Case cases[] = {{1920, 1080, PixelDepth::Byte},
                              {3840, 2160, PixelDepth::Byte},
                              {1920, 1080, PixelDepth::Float},
                              {3840, 2160, PixelDepth::Float}};
        std::printf("%-10s %-16s %10s %12s %10s %10s\n", "frame", "depth", "first ms", "action ms",
                    "fps x1", "fps x8");
        for (const Case& c : cases) {
            // A fresh child per case: its first frame is part of the figures.
            Session s(bundle.string());
            Image source(c.width, c.height, c.depth, Components::RGBA);
            source.fill(0.8f, 0.5f, 0.2f, 1.0f);
            Image output(c.width, c.height, c.depth, Components::RGBA);
            bool ok = true;
            auto t0 = Clock::now();
            ok = s.instance->render(source, output, {}) == 0;
            const double first = msSince(t0);
            double best = 1e9;
            for (int run = 0; run < 3; ++run) {
                t0 = Clock::now();
                for (int f = 1; f <= 5; ++f) {
                    RenderSettings settings;
                    settings.time = f;
                    ok = s.instance->render(source, output, settings) == 0 && ok;
                }
                best = std::min(best, msSince(t0) / 5);
            }
            const double fps1 = framesPerSecond(s, source, c.depth, 1, 12, ok);
            const double fps8 = framesPerSecond(s, source, c.depth, 8, 24, ok);
            std::printf("%4dx%-5d %-16s %10.1f %12.1f %10.1f %10.1f%s\n", c.width, c.height,
                        depthName(c.depth), first, best, fps1, fps8, ok ? "" : "  (failed renders)");
            std::fflush(stdout);
            if (!ok)
                status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ofx-renderpath-bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
