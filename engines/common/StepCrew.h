#pragma once
// A chain of steps that every worker works through inside one call of the pool.
//
// The Artistic stroke stages run hundreds of short steps a frame, each waiting for the one before.
// A call of the pool per step would wake the workers and put them to sleep again hundreds of
// times, and each wake-up costs more than many a step. Here the workers stay with the chain: each
// takes the next piece of the current step; the one that returns the step's last piece sets up the
// next step. A worker that finds no piece left takes spare work that waits for no step (when the
// chain has some), and otherwise waits for the next step.
//
// A worker waits only for pieces that other workers are running, never for one that has not
// started, so the chain ends whichever of the workers take part (one is enough).
//
// Rules for the three bodies (the workers run them as the caller's Crew, Crew.h):
// - next() runs on one thread at a time, never beside a piece; spare() may run beside anything.
// - piece(k) may wait (Crew::wait, Crew::waitRung) for what a piece of the same step handed out
//   before it does (pieces are handed out in order, so that one has started), never for a later
//   one; a condition such a wait sleeps on is announced with Crew::ring().
// - Any of the three may call the pool, and may throw: the chain then runs no further piece or
//   step, every wait of the crew gives up, and run() rethrows the first exception.

#include "engines/common/Crew.h"

#include <atomic>
#include <cstdint>

namespace Pelqa {

class StepCrew {
public:
    // next(context): the number of pieces of the next step, 0 when the chain ends; called once at
    // the start and then each time every piece of the current step has returned. piece(context, k):
    // piece k of the current step. spare(context), may be null: runs one piece of spare work,
    // false when none is waiting.
    using NextFn = uint32_t (*)(void* context);
    using PieceFn = void (*)(void* context, uint32_t piece);
    using SpareFn = bool (*)(void* context);

    // Most pieces one step may have.
    static constexpr uint32_t kMostPieces = (1u << 20) - 64;

    StepCrew(Crew& crew, NextFn next, PieceFn piece, SpareFn spare, void* context)
        : crew_(crew), next_(next), piece_(piece), spare_(spare), context_(context)
    {
    }
    StepCrew(StepCrew const&) = delete;
    StepCrew& operator=(StepCrew const&) = delete;

    // Runs the chain over the workers; rethrows the first exception of a piece, of spare work or
    // of next, after which no further step starts. One run per crew.
    void run();

private:
    void work();
    void finishStep(uint64_t step);
    void idle(uint32_t generation);

    Crew& crew_;
    NextFn next_;
    PieceFn piece_;
    SpareFn spare_;
    void* context_;
    // The current step: its generation, its piece count and the next piece to hand out, in one
    // word, so that a worker that claims a piece learns in the same move which step it is of.
    std::atomic<uint64_t> step_{0};
    std::atomic<uint32_t> returned_{0}; // pieces of the current step that have returned
};

// next(), piece(k) and spare() as StepCrew describes them, run as `crew`.
template <typename Next, typename Piece, typename Spare>
void runSteps(Crew& crew, Next&& next, Piece&& piece, Spare&& spare)
{
    struct Calls {
        Next& next;
        Piece& piece;
        Spare& spare;
    } calls{next, piece, spare};
    StepCrew chain(
        crew, [](void* c) -> uint32_t { return static_cast<Calls*>(c)->next(); },
        [](void* c, uint32_t k) { static_cast<Calls*>(c)->piece(k); },
        [](void* c) -> bool { return static_cast<Calls*>(c)->spare(); }, &calls);
    chain.run();
}

} // namespace Pelqa
