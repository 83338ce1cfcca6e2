/*
 * Builds the engines' timing lines, hands each one to the installed sink or to standard error, and
 * reads each engine's switch from the environment once, when the switch is constructed. The sink
 * pointer is the only state shared between threads, so setTimingSink may run beside
 * writeTimingLine.
 */
#include "engines/common/TimingLine.h"

#include <cstdio>
#include <cstdlib>

namespace Pelqa {

namespace {

// Release/acquire: a sink installed by one thread is fully visible to the render thread that
// reads it.
std::atomic<TimingSink> g_sink{nullptr};

void append(std::string& out, TimingEntry const& entry)
{
    out += entry.label;
    out += ' ';
    out += std::to_string(entry.ms);
}

} // namespace

std::string formatTimingLine(std::string_view engine, long long total,
                             std::span<TimingEntry const> stages,
                             std::span<TimingEntry const> lastStageParts)
{
    std::string line(engine);
    line += ": total ";
    line += std::to_string(total);
    line += "ms";
    for (TimingEntry const& stage : stages) {
        line += ", ";
        append(line, stage);
    }
    // The parts follow the last stage without a comma of their own; stages {a 3, b 5} with parts
    // {x 2} give "eng: total 8ms, a 3, b 5 (x 2)".
    if (!lastStageParts.empty()) {
        line += " (";
        for (std::size_t i = 0; i < lastStageParts.size(); ++i) {
            if (i > 0)
                line += ", ";
            append(line, lastStageParts[i]);
        }
        line += ')';
    }
    return line;
}

void setTimingSink(TimingSink sink)
{
    g_sink.store(sink, std::memory_order_release);
}

void writeTimingLine(std::string const& line)
{
    // The sink starts as null, and a null sink sends the line to standard error with a line end
    // added.
    if (TimingSink sink = g_sink.load(std::memory_order_acquire))
        sink(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

TimingSwitch::TimingSwitch(char const* environmentVariable)
{
    char const* v = std::getenv(environmentVariable);
    // Only the first character counts, so "1" and "10" both turn the switch on; an unset variable
    // or any other first character leaves it off.
    on_.store(v != nullptr && v[0] == '1', std::memory_order_relaxed);
}

} // namespace Pelqa
