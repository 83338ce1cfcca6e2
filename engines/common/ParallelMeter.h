#pragma once
// How well a frame's stages spread over the workers, measured where the work is split
// (Parallel.h) and booked per stage (StageClock.h). Off unless a benchmark turns it on; then
// every parallel call made on a thread that times its stages measures the processor time of its
// pieces, and each finished frame hands its stage costs to the installed sink.
//
// Processor time, not the clock: on a machine shared with other work the clock of a stage says
// more about the neighbours than about the stage. From the processor times one can tell what a
// stage would take alone on the machine: its serial part plus, for each parallel call, the
// longer of its longest piece and its work spread evenly over the workers.

#include <atomic>
#include <cstdint>
#include <span>

namespace Pelqa {

// What the parallel calls of one stretch of a frame cost, in nanoseconds of processor time.
struct ParallelCost {
    int64_t workNs = 0;   // all pieces, whichever thread ran them
    int64_t boundNs = 0;  // sum over the calls of max(longest piece, work / workers)
    int64_t callerNs = 0; // the pieces that the calling thread ran itself
};

// One stage of one frame.
struct StageCost {
    char const* label = "";
    int64_t wallNs = 0;   // the clock, from the end of the stage before
    int64_t serialNs = 0; // processor time of the calling thread outside the pieces
    int64_t workNs = 0;   // processor time of the pieces
    int64_t boundNs = 0;  // as ParallelCost::boundNs
};

using StageCostSink = void (*)(char const* engine, std::span<StageCost const> stages);

// Both may be called at any time; a frame already running keeps what it found at its start.
void setParallelMetering(bool on);
void setStageCostSink(StageCostSink sink);

namespace Detail {

bool parallelMetering() noexcept;
StageCostSink stageCostSink() noexcept;

// Processor time of the calling thread.
int64_t threadCpuNs() noexcept;

// The collector that parallel calls on this thread add to, or null. A StageClock installs one
// for its frame while metering is on; pieces run on workers have none, so a parallel call made
// inside a piece counts as part of that piece (on that piece's thread only).
ParallelCost* threadCost() noexcept;
ParallelCost* exchangeThreadCost(ParallelCost* cost) noexcept;

// Measures the pieces of one parallel call that may use `threads` threads and adds the call's
// cost to `into` when it ends. Pieces may run on any thread, at the same time. A call whose
// pieces share a queue of their own (`balanced`) needs, alone on the machine, only its work
// spread over the threads: a piece that got more of the processor took more of the queue, so its
// length says nothing about an idle machine. Pieces of a fixed split take their longest.
class CallMeter {
public:
    CallMeter(ParallelCost& into, uint32_t threads, bool balanced = false);
    ~CallMeter();
    CallMeter(CallMeter const&) = delete;
    CallMeter& operator=(CallMeter const&) = delete;

    template <typename Piece>
    void run(Piece&& piece)
    {
        int64_t const start = threadCpuNs();
        piece();
        book(threadCpuNs() - start);
    }

private:
    void book(int64_t ns) noexcept;

    ParallelCost& into_;
    uint32_t threads_;
    bool balanced_;
    // Relaxed: the pool's own hand-over at the end of the call orders them before the destructor.
    std::atomic<int64_t> work_{0};
    std::atomic<int64_t> longest_{0};
    std::atomic<int64_t> onCaller_{0};
};

} // namespace Detail
} // namespace Pelqa
