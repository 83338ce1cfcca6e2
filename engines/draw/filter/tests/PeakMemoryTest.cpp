// What a frame takes grows with its pixels, whatever its shape: a frame one pixel thin takes
// about what a square frame of as many pixels takes. Each frame is drawn by a process of its own
// (pelqa_draw_frame_probe), which reports its peak resident memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Peak resident kilobytes of the probe drawing a width x height frame; -1 when it failed.
long probePeakKb(int width, int height)
{
    std::string const command =
        std::string(PELQA_DRAW_FRAME_PROBE) + " " + std::to_string(width) + " " + std::to_string(height);
    std::FILE* probe = ::popen(command.c_str(), "r");
    if (!probe)
        return -1;
    long peakKb = -1;
    if (std::fscanf(probe, "%ld", &peakKb) != 1)
        peakKb = -1;
    return ::pclose(probe) == 0 ? peakKb : -1;
}

TEST(FilterDrawMemory, AThinFrameTakesAboutWhatASquareFrameOfAsManyPixelsTakes)
{
    // The process itself, then a square frame of 160,000 pixels: what that frame takes.
    long const process = probePeakKb(1, 1);
    long const square = probePeakKb(400, 400);
    ASSERT_GT(process, 0);
    ASSERT_GT(square, process);
    long const squareFrame = square - process;

    // Room for what a frame one row high needs per column (its box-mean rows), not for what grows
    // with the long side alone: stretching the 64 x 64 fill of weak-edge regions over a long side
    // took 64 floats per pixel of it.
    struct Shape {
        int width, height;
    };
    for (Shape const s : {Shape{1, 160000}, Shape{160000, 1}}) {
        long const peak = probePeakKb(s.width, s.height);
        ASSERT_GT(peak, 0) << s.width << "x" << s.height;
        EXPECT_LT(peak - process, 2 * squareFrame + 8 * 1024)
            << s.width << "x" << s.height << ": " << peak - process << " kB, the square frame " << squareFrame
            << " kB";
    }
}

} // namespace
