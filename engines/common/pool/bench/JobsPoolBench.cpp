// Worker-pool figures: the cost of one call with nothing to do, and the speed of a
// row-parallel pass over a 4K float plane, for several worker counts.

#include "engines/common/pool/WorkerPool.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A 3x3 box pass: enough arithmetic per row to be a fair stand-in for an engine stage.
void boxRows(const std::vector<float>& in, std::vector<float>& out, int width, int height,
             uint32_t from, uint32_t to)
{
    for (uint32_t y = from; y < to; ++y) {
        const int y0 = y > 0 ? int(y) - 1 : 0;
        const int y1 = int(y) + 1 < height ? int(y) + 1 : height - 1;
        for (int x = 0; x < width; ++x) {
            const int x0 = x > 0 ? x - 1 : 0;
            const int x1 = x + 1 < width ? x + 1 : width - 1;
            float sum = 0;
            for (int yy : {y0, int(y), y1})
                for (int xx : {x0, x, x1})
                    sum += in[size_t(yy) * size_t(width) + size_t(xx)];
            out[size_t(y) * size_t(width) + size_t(x)] = sum / 9.0f;
        }
    }
}

} // namespace

int main()
{
    const int width = 3840, height = 2160;
    std::vector<float> in(size_t(width) * height), out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::sin(double(i) * 0.001));

    std::printf("hardware threads: %u\n", std::thread::hardware_concurrency());
    std::printf("%8s %16s %14s %12s\n", "workers", "empty call (us)", "4K pass (ms)", "Mpixel/s");
    for (int workers : {1, 2, 4, 8, 16}) {
        Pelqa::WorkerPool pool(workers);
        const int calls = 20000;
        auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            pool.parallelFor(0, 64, [](uint32_t, uint32_t) {});
        const double emptyCall = secondsSince(start) / calls * 1e6;

        const int passes = 10;
        start = Clock::now();
        for (int i = 0; i < passes; ++i)
            pool.parallelFor(0, uint32_t(height), [&](uint32_t from, uint32_t to) {
                boxRows(in, out, width, height, from, to);
            }, 8);
        const double pass = secondsSince(start) / passes;
        std::printf("%8d %16.2f %14.2f %12.1f\n", workers, emptyCall, pass * 1e3,
                    double(width) * height / pass / 1e6);
    }
    return 0;
}
