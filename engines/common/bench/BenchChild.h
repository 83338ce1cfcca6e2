#pragma once
// The benchmark programs measure every configuration in a child process of their own (the
// worker count is fixed when the pool starts, and each configuration gets its own peak memory
// that way). This runs the program again with some arguments and reads back the one line of
// figures the child prints.

#include <string>
#include <vector>

namespace Pelqa::Bench {

struct ChildFigures {
    double ms = -1.0;      // per frame; negative when the child failed or was stopped
    double cpuMs = 0.0;    // processor time of all threads per frame
    long peakKb = 0;
    double firstMs = 0.0;
    bool timedOut = false; // stopped after the time limit
    std::string text;      // all the child printed (figures first, then any further lines)
};

// Runs `self` with `args` and PELQA_WORKERS = workers. A child still running limitMs (when
// positive) after it printed its ready line (printChildReady) is killed and reported as timed
// out; its set-up before that line is not limited.
ChildFigures runChild(char const* self, std::vector<std::string> const& args, int workers,
                      double limitMs = 0.0);

// A child whose figures are limited says so when its set-up is done and the timed frames begin.
void printChildReady();

// What a child prints first: "ms cpu-ms peak-kB first-ms" and a line end.
void printChildFigures(double ms, double cpuMs, double firstMs);

// CPU time of the whole process (every thread), in milliseconds.
double processCpuMs();

// "load average 1.23 0.98 0.75": other work on the machine makes the clock figures slower.
std::string loadAverageText();

} // namespace Pelqa::Bench
