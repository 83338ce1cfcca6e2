// Draws one textured frame of the size given with the engine's default values in a process of
// its own, and prints the process's peak resident memory in kilobytes (VmHWM): what drawing that
// frame took, for the tests that compare frames of different shapes.
//
//   pelqa_draw_frame_probe WIDTH HEIGHT

#include "engines/draw/filter/tests/DrawTestFrames.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace Pelqa;
    int const width = argc == 3 ? std::atoi(argv[1]) : 0;
    int const height = argc == 3 ? std::atoi(argv[2]) : 0;
    if (width <= 0 || height <= 0) {
        std::fputs("usage: pelqa_draw_frame_probe WIDTH HEIGHT (positive whole numbers)\n", stderr);
        return 2;
    }
    DrawTest::draw(DrawTest::texturedFrame(width, height), GrafelDraw_paramsCalc{});

    // The high-water mark of this process's own memory: unlike the rusage a parent reads, it
    // starts afresh at exec.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long peakKb = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peakKb) == 1)
            break;
    if (status)
        std::fclose(status);
    if (peakKb < 0) {
        std::fputs("pelqa_draw_frame_probe: no VmHWM in /proc/self/status\n", stderr);
        return 1;
    }
    std::printf("%ld\n", peakKb);
    return 0;
}
