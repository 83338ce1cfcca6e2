// Cost of drawing a deep (16-bit) frame: the conversion to 8 bits and back around the edition's
// drawing, for UHD and HD frames. Run with PELQA_WORKERS=1..16 to compare worker counts.

#include "engines/common/DeepPixels.h"

#include "engines/common/pool/JobsPool.h"

#include <chrono>
#include <cstdio>
#include <vector>

int main()
{
    using Clock = std::chrono::steady_clock;
    struct Size {
        int32_t w, h;
    };
    std::printf("workers %d\n", Pelqa::JobsPool::maxWorkers());
    for (const Size size : {Size{3840, 2160}, Size{1920, 1080}}) {
        const size_t channels = size_t(size.w) * size.h * 4;
        std::vector<uint8_t> deep(channels * 2, 0x5a), packed(channels), out(channels * 2);
        const int64_t stride = int64_t(size.w) * 8;
        const int rounds = 20;
        Pelqa::deepRowsTo8(deep.data(), stride, packed.data(), size.w, size.h);   // warm-up
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i) {
            Pelqa::deepRowsTo8(deep.data(), stride, packed.data(), size.w, size.h);
            Pelqa::drawnRowsToDeep(packed.data(), deep.data(), out.data(), stride, size.w, size.h);
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
        std::printf("%dx%d: %.2f ms per frame (both ways), %.0f Mpixel/s\n", size.w, size.h, ms,
                    double(size.w) * size.h / (ms * 1000.0));
    }
    return 0;
}
