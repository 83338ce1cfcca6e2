#pragma once
// Times the stages of one frame for the engine's timing line: each stage runs from the end of
// the one before it (the first from the clock's creation), total from creation to the reading.
// A clock that knows its engine and stage labels also books, while metering is on
// (ParallelMeter.h), what each stage cost in processor time and hands that to the stage-cost
// sink when the frame ends.

#include "engines/common/ParallelMeter.h"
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

    StageClock(char const* engine, char const* const (&labels)[StageCount]) : StageClock()
    {
        if (!Detail::parallelMetering())
            return;
        engine_ = engine;
        for (std::size_t s = 0; s < StageCount; ++s)
            costs_[s].label = labels[s];
        outer_ = Detail::exchangeThreadCost(&running_);
        lastCpu_ = Detail::threadCpuNs();
        metered_ = true;
    }

    ~StageClock()
    {
        if (!metered_)
            return;
        Detail::exchangeThreadCost(outer_);
        if (StageCostSink const sink = Detail::stageCostSink())
            sink(engine_, std::span<StageCost const>(costs_));
    }

    StageClock(StageClock const&) = delete;
    StageClock& operator=(StageClock const&) = delete;

    // Ends the running stage and books its time.
    void end(std::size_t stage)
    {
        Clock::time_point const now = Clock::now();
        ms_[stage] = millis(now - last_);
        if (metered_) {
            int64_t const cpu = Detail::threadCpuNs();
            StageCost& c = costs_[stage];
            c.wallNs += std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
            c.serialNs += cpu - lastCpu_ - running_.callerNs;
            c.workNs += running_.workNs;
            c.boundNs += running_.boundNs;
            running_ = {};
            lastCpu_ = cpu;
        }
        last_ = now;
    }
    // Books a stage that ran beside another one (taking d) without ending the running stage.
    void took(std::size_t stage, Clock::duration d) { ms_[stage] = millis(d); }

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

    bool metered_ = false;
    char const* engine_ = "";
    StageCost costs_[StageCount] = {};
    ParallelCost running_;
    ParallelCost* outer_ = nullptr;
    int64_t lastCpu_ = 0;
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
