#pragma once
// A chain of steps that every worker works through inside one call of the pool.
//
// The stroke stages run hundreds of short steps a frame, each waiting for the one before. A call
// of the pool per step would wake the workers and put them to sleep again hundreds of times, and
// each wake-up costs more than many a step. Here the workers stay with the stage: each takes the
// next piece of the current step; the one that returns the step's last piece sets up the next
// step. A worker that finds no piece left takes spare work that waits for no step (when the
// chain has some), and otherwise waits, first by spinning briefly, for the next step.
//
// A worker waits only for pieces that other workers are running, never for one that has not
// started, so the chain ends whichever of the workers take part (one is enough).

#include "engines/common/Parallel.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>

namespace Pelqa::Artistic {

class StepCrew {
public:
    // next(context): called on one thread, once at the start and then each time every piece of
    // the current step has returned: the number of pieces of the next step, 0 when the chain
    // ends. piece(context, k): piece k of the current step; pieces of one step may run at once.
    // spare(context), may be null: runs one piece of spare work, false when none is waiting;
    // spare work may run beside any step and beside next().
    using NextFn = uint32_t (*)(void* context);
    using PieceFn = void (*)(void* context, uint32_t piece);
    using SpareFn = bool (*)(void* context);

    // Most pieces one step may have.
    static constexpr uint32_t kMostPieces = (1u << 20) - 64;

    StepCrew(NextFn next, PieceFn piece, SpareFn spare, void* context)
        : next_(next), piece_(piece), spare_(spare), context_(context)
    {
    }
    StepCrew(StepCrew const&) = delete;
    StepCrew& operator=(StepCrew const&) = delete;

    // Runs the chain over the workers; rethrows the first exception of a piece, of spare work or
    // of next, after which no further step starts.
    void run();

private:
    void work();
    void finishStep(uint64_t step);
    void idle(uint32_t generation);
    void waitBeyond(uint32_t generation);
    void fail(std::exception_ptr error);

    NextFn next_;
    PieceFn piece_;
    SpareFn spare_;
    void* context_;
    // The current step: its generation, its piece count and the next piece to hand out, in one
    // word, so that a worker that claims a piece learns in the same move which step it is of.
    std::atomic<uint64_t> step_{0};
    std::atomic<uint32_t> returned_{0};   // pieces of the current step that have returned
    std::atomic<uint32_t> generation_{0}; // the current step's generation, for sleeping workers
    std::atomic<int32_t> sleepers_{0};
    std::atomic<bool> failed_{false};
    std::mutex errorLock_;
    std::exception_ptr error_;
};

// next(), piece(k) and spare() as StepCrew describes them.
template <typename Next, typename Piece, typename Spare>
void runSteps(Next&& next, Piece&& piece, Spare&& spare)
{
    struct Calls {
        Next& next;
        Piece& piece;
        Spare& spare;
    } calls{next, piece, spare};
    StepCrew crew([](void* c) -> uint32_t { return static_cast<Calls*>(c)->next(); },
                  [](void* c, uint32_t k) { static_cast<Calls*>(c)->piece(k); },
                  [](void* c) -> bool { return static_cast<Calls*>(c)->spare(); }, &calls);
    crew.run();
}

} // namespace Pelqa::Artistic
