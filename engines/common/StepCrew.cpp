#include "engines/common/StepCrew.h"

#include <stdexcept>

namespace Pelqa {

namespace {

// The step word: generation (24 bits), piece count (20 bits), next piece to hand out (20 bits).
// A worker claims at most one piece past the count before it waits for the next step, so the
// next-piece field never runs into the count.
constexpr uint32_t kGenerationMask = (1u << 24) - 1;

constexpr uint64_t stepWord(uint32_t generation, uint32_t count)
{
    return uint64_t{generation & kGenerationMask} << 40 | uint64_t{count} << 20;
}
constexpr uint32_t generationOf(uint64_t word)
{
    return static_cast<uint32_t>(word >> 40);
}
constexpr uint32_t countOf(uint64_t word)
{
    return static_cast<uint32_t>(word >> 20) & ((1u << 20) - 1);
}
constexpr uint32_t pieceOf(uint64_t word)
{
    return static_cast<uint32_t>(word) & ((1u << 20) - 1);
}

uint32_t checkedCount(uint32_t count)
{
    if (count > StepCrew::kMostPieces)
        throw std::length_error("StepCrew: too many pieces in one step");
    return count;
}

} // namespace

void StepCrew::run()
{
    uint32_t const first = checkedCount(next_(context_));
    if (first == 0)
        return;
    step_.store(stepWord(0, first), std::memory_order_relaxed);
    crew_.run([this] { work(); });
}

void StepCrew::work()
{
    for (;;) {
        uint64_t const step = step_.fetch_add(1, std::memory_order_acq_rel);
        uint32_t const count = countOf(step);
        if (count == 0)
            return;
        uint32_t const k = pieceOf(step);
        if (k >= count) {
            idle(generationOf(step));
            continue;
        }
        // After a failure the remaining pieces are only counted, so that the step still ends.
        if (!crew_.failed()) {
            try {
                piece_(context_, k);
            } catch (...) {
                crew_.fail(std::current_exception());
            }
        }
        if (returned_.fetch_add(1, std::memory_order_acq_rel) + 1 == count)
            finishStep(step);
    }
}

void StepCrew::finishStep(uint64_t step)
{
    // Every piece of the step has returned, and nobody touches the count until the next step is
    // out.
    returned_.store(0, std::memory_order_relaxed);
    uint32_t count = 0;
    if (!crew_.failed()) {
        try {
            count = checkedCount(next_(context_));
        } catch (...) {
            crew_.fail(std::current_exception());
            count = 0;
        }
    }
    uint32_t const generation = (generationOf(step) + 1) & kGenerationMask;
    step_.store(stepWord(generation, count), std::memory_order_release);
    crew_.ring();
}

void StepCrew::idle(uint32_t generation)
{
    // Every piece of the step is taken: spare work until the next step is out (a worker claims no
    // further piece of this step, so the step word's piece field stays below its limit), then wait
    // for it. A failure of the crew ends both.
    auto stepOver = [&] { return generationOf(step_.load(std::memory_order_acquire)) != generation; };
    if (spare_) {
        while (!stepOver()) {
            crew_.stopIfFailed();
            if (!spare_(context_))
                break;
        }
    }
    crew_.waitRung(stepOver);
}

} // namespace Pelqa
