// Milliseconds per frame for the render bridge's two conversions, by size, depth and alpha.

#include "plugins/openfx/PixelConvert.h"

#include <chrono>
#include <cstdio>
#include <vector>

using namespace Pelqa::OFX;

namespace {

// Runs fn five times and returns the fastest run in milliseconds, so a slower run (cold caches,
// the first touch of pages) does not set the figure.
template <typename Fn>
double bestMs(Fn&& fn)
{
    // Starts far above any real time, so the first run always replaces it.
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        best = ms < best ? ms : best;
    }
    return best;
}

} // namespace

int main()
{
    struct Size { const char* name; int w, h; } sizes[] = {{"HD", 1920, 1080}, {"4K", 3840, 2160}};
    std::printf("%-4s %-6s %-5s %10s %10s %12s\n", "size", "depth", "comps", "in ms", "out ms", "Mpx/s (in)");
    for (const Size& s : sizes) {
        for (int bpc : {1, 2, 4}) {
            for (bool alpha : {true, false}) {
                for (bool premultiplied : {false, true}) {
                    // Premultiplication needs an alpha channel, so each size and depth gives three
                    // rows (RGBA, RGBAp, RGB), 18 rows in all.
                    if (premultiplied && !alpha)
                        continue;
                    const int comps = alpha ? 4 : 3;
                    // Every byte is 100, so each depth reads the same uniform buffer.
                    std::vector<uint8_t> host(size_t(s.w) * s.h * comps * bpc, 100);
                    std::vector<uint8_t> argb(size_t(s.w) * s.h * 4);
                    ImageDesc d;
                    d.data = host.data();
                    // Rows are tightly packed: HD at 8-bit RGBA gives 1920 * 4 * 1 = 7680 bytes.
                    d.rowBytes = int64_t(s.w) * comps * bpc;
                    d.bounds = {0, 0, s.w, s.h};
                    d.bytesPerComponent = bpc;
                    d.hasAlpha = alpha;
                    d.premultiplied = premultiplied;
                    const PixelRect window{0, 0, s.w, s.h};
                    const double in = bestMs([&] { ofxToArgb8(d, window, argb.data()); });
                    // The output conversion writes back into the same host buffer that d points
                    // to.
                    const double out = bestMs([&] { argb8ToOfx(argb.data(), window, d); });
                    // Pixels divided by ms divided by 1000 gives Mpx/s: 2,073,600 HD pixels in 2
                    // ms is 1036.8.
                    std::printf("%-4s %-6s %-5s %10.2f %10.2f %12.0f\n", s.name,
                                bpc == 1 ? "8-bit" : bpc == 2 ? "16-bit" : "float",
                                alpha ? (premultiplied ? "RGBAp" : "RGBA") : "RGB", in, out,
                                double(s.w) * s.h / in / 1000.0);
                }
            }
        }
    }
    return 0;
}
