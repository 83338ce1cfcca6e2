// What the test host adds to each rendered frame: property sets, the identity and render
// actions, and the source check, measured with the fake plug-in (a single pass over the pixels)
// on 4K frames at each depth, with and without the source check.

#include "tools/ofxhost/TestHost.h"

#include <chrono>
#include <cstdio>

using namespace Pelqa::OfxTestHost;

int main()
{
    constexpr int kWidth = 3840, kHeight = 2160, kFrames = 5;
    for (const bool check : {true, false}) {
        HostOptions options;
        options.checkSourceUntouched = check;
        Session s(FAKE_BUNDLE, options);
        for (PixelDepth depth : {PixelDepth::Byte, PixelDepth::Short, PixelDepth::Float}) {
            Image source(kWidth, kHeight, depth, Components::RGBA);
            Image output(kWidth, kHeight, depth, Components::RGBA);
            s.instance->render(source, output, {}); // warm the pages
            const auto t0 = std::chrono::steady_clock::now();
            for (int f = 0; f < kFrames; ++f) {
                RenderSettings settings;
                settings.time = f;
                s.instance->render(source, output, settings);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
            std::printf("%-17s source check %-3s  %7.1f ms/frame  %6.1f Mpixel/s\n", depthName(depth),
                        check ? "on" : "off", ms, kWidth * double(kHeight) / ms / 1000.0);
        }
    }
    return 0;
}
