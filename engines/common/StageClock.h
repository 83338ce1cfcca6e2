#pragma once
// Times the stages of one frame for the engine's timing line: each stage runs from the end of
// the one before it (the first from the clock's creation), total from creation to the reading.

#include "engines/common/TimingLine.h"

#include <chrono>
#include <cstddef>
#include <span>

namespace Pelqa {

template <std::size_t StageCount>
class StageClock {
public:
    using Clock = std::chrono::steady_clock;

    StageClock() : start_(Clock::now()), last_(start_) {}

    // Ends the running stage and books its time.
    void end(std::size_t stage)
    {
        Clock::time_point const now = Clock::now();
        ms_[stage] = millis(now - last_);
        last_ = now;
    }
    long long total() const { return millis(Clock::now() - start_); }
    long long operator[](std::size_t stage) const { return ms_[stage]; }

    // Whole milliseconds, truncated, as every timing line counts them.
    static long long millis(Clock::duration d)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() / 1000000;
    }

private:
    Clock::time_point start_;
    Clock::time_point last_;
    long long ms_[StageCount] = {};
};

// Writes "<engine>: total Tms, <label> t, ..." with one entry per stage in the order of
// `labels`; `lastStageParts` (may be empty) follow the last stage in brackets.
template <std::size_t StageCount>
void writeTimingLine(char const* engine, StageClock<StageCount> const& clock,
                     char const* const (&labels)[StageCount],
                     std::span<TimingEntry const> lastStageParts = {})
{
    TimingEntry stages[StageCount];
    for (std::size_t s = 0; s < StageCount; ++s)
        stages[s] = {labels[s], clock[s]};
    writeTimingLine(formatTimingLine(engine, clock.total(), stages, lastStageParts));
}

} // namespace Pelqa
