#pragma once
// The engines' per-frame timing lines: their common format, where they go, and the per-engine
// switch that turns them on. The engines have no logging of their own (they must not depend on
// Qt): the program installs a sink that writes to its application log.

#include <atomic>
#include <span>
#include <string>
#include <string_view>

namespace Pelqa {

struct TimingEntry {
    char const* label = "";
    long long ms = 0;
};

// "<engine>: total <total>ms, <label> <ms>, ..., <label> <ms> (<part> <ms>, ...)"; the bracket
// only when there are parts.
std::string formatTimingLine(std::string_view engine, long long total,
                             std::span<TimingEntry const> stages,
                             std::span<TimingEntry const> lastStageParts = {});

// Where the lines go. The child program installs a sink that writes to its application log
// (category "default", debug level); without one a line goes to standard error. The sink may
// be called from several render threads at once.
using TimingSink = void (*)(char const* line);
void setTimingSink(TimingSink sink);
void writeTimingLine(std::string const& line);

// One engine's switch, off unless the environment variable it is named after starts with "1"
// when the program starts.
class TimingSwitch {
public:
    explicit TimingSwitch(char const* environmentVariable);
    bool on() const { return on_.load(std::memory_order_relaxed); }
    void set(bool on) { on_.store(on, std::memory_order_relaxed); }

private:
    // Relaxed: a lone flag; a frame that starts just after a change may still see the old value.
    std::atomic<bool> on_;
};

} // namespace Pelqa
