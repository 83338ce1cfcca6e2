#pragma once
// Strokes traced side by side on every worker and committed in the order of their indices, so
// that each one comes out exactly as if the strokes had been drawn one after another, whatever
// the number of workers and their timing.
//
// A worker takes the next index and traces that stroke on what the strokes before it have
// committed so far, into a result of its own; it brings the result up to date with the commits
// made meanwhile and hands it to the stroke's slot. Whoever finds the next stroke in order handed
// in commits it: it brings it up to date with every stroke before it and applies it; this is the
// one step that runs alone, and it is kept short. Between strokes, workers bring the strokes
// handed in next up to date, so that little is left to their commits. A worker never waits for a
// stroke's turn: only one that would run more than `lag` strokes ahead of the commits waits, and
// when the next stroke in order has been taken for much longer than a stroke usually takes (its
// worker lost its core to another program), a waiting worker traces it itself. Who traces,
// updates or commits what changes only the speed.
//
// The workers run as a Crew (engines/common/Crew.h): trace, update and commit may throw (out of
// memory), which ends every worker's waits, and run() rethrows it; they may call the pool.

#include "engines/common/Crew.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace Pelqa::Draw {

template <typename Result>
class StrokeQueue {
public:
    StrokeQueue(int32_t count, int32_t lag)
        : count_(std::max(count, 0)), lag_(std::max(lag, 1)), slots_(std::make_unique<Slot[]>(static_cast<size_t>(lag_)))
    {
        for (int32_t s = 0; s < lag_; ++s)
            slots_[static_cast<size_t>(s)].result = std::make_unique<Result>();
    }

    // How many strokes have committed; what their commits wrote is visible after this.
    int32_t committed() const { return committed_.load(std::memory_order_acquire); }

    // trace(j, result) traces stroke j from scratch; update(j, result) brings a traced result up
    // to date with the commits so far; commit(k, result) brings it up to date with every stroke
    // before k and applies it, nothing else committing meanwhile. Returns once every stroke has
    // committed. One run per queue.
    template <typename Trace, typename Update, typename Commit>
    void run(Trace&& trace, Update&& update, Commit&& commit)
    {
        Calls<Trace, Update, Commit> calls{trace, update, commit};
        crew_.run([&] { work(calls); });
        // Every stroke taken is handed in before its worker takes another, and every slot let go
        // is followed by a commit attempt: nothing can be left over.
        if (committed() < count_)
            throw std::logic_error("StrokeQueue: strokes left uncommitted");
    }

private:
    template <typename Trace, typename Update, typename Commit>
    struct Calls {
        Trace& trace;
        Update& update;
        Commit& commit;
    };

    template <typename C>
    void work(C& calls)
    {
        auto mine = std::make_unique<Result>();
        Backoff idle;
        for (;;) {
            if (crew_.failed())
                return;
            updateNext(calls);
            int32_t const j = take(calls);
            if (j >= 0) {
                traceAndHandIn(j, mine, calls);
                idle = Backoff();
                continue;
            }
            if (committed() >= count_)
                return;
            if (helpNext(mine, calls)) {
                idle = Backoff();
                continue;
            }
            // The strokes still in flight are their workers' (or a helper's).
            if (j == kNoneLeft)
                return;
            idle.pause();
        }
    }

    using Clock = std::chrono::steady_clock;
    static constexpr int32_t kNoneLeft = -1;
    static constexpr int32_t kTooFarAhead = -2;
    static constexpr int32_t kUpdated = 16; // strokes after the next one kept up to date

    // A slot's fields are guarded by `held`, a lock that is tried, taken for a moment, or held
    // across an update of the slot's result. Whoever holds a slot lets it go with letGoAndCommit
    // (or makes a commit attempt right after letting go of a few): the one committing may have
    // found it held and left its stroke to the holder.
    struct Slot {
        std::atomic<bool> held{false};
        int32_t owner = -1;             // the stroke the slot is for
        std::unique_ptr<Result> result; // its result once handed in
        int64_t takenAt = 0;            // when its worker took it, in clock ticks
        bool helped = false;            // another worker traces it too
        std::atomic<bool> ready{false}; // handed in and not yet committed; read without the lock as a hint
    };
    Slot& slot(int32_t k) { return slots_[static_cast<size_t>(k % lag_)]; }
    static bool tryHold(Slot& s) { return !s.held.exchange(true, std::memory_order_acquire); }
    // Throws Crew::Stopped when the queue has failed meanwhile (its holder may never let go).
    void hold(Slot& s)
    {
        crew_.wait([&] { return tryHold(s); });
    }
    static void letGo(Slot& s) { s.held.store(false, std::memory_order_release); }
    template <typename C>
    void letGoAndCommit(Slot& s, C& calls)
    {
        letGo(s);
        commitReady(calls);
    }
    static int64_t now() { return Clock::now().time_since_epoch().count(); }

    // The next stroke, or kNoneLeft, or kTooFarAhead while its slot is still in use.
    template <typename C>
    int32_t take(C& calls)
    {
        int32_t n = next_.load(std::memory_order_relaxed);
        for (;;) {
            if (n >= count_)
                return kNoneLeft;
            if (n >= committed() + lag_)
                return kTooFarAhead;
            if (next_.compare_exchange_weak(n, n + 1, std::memory_order_relaxed))
                break;
        }
        Slot& s = slot(n);
        hold(s);
        s.owner = n;
        s.ready.store(false, std::memory_order_relaxed);
        s.helped = false;
        s.takenAt = now();
        letGoAndCommit(s, calls);
        return n;
    }

    // Traces stroke j into `result` and gives it to the stroke's slot (taking the slot's spent one
    // in exchange), unless another worker handed one in first. Keeps a running mean of how long a
    // stroke takes.
    template <typename C>
    void traceAndHandIn(int32_t j, std::unique_ptr<Result>& result, C& calls)
    {
        int64_t const start = now();
        calls.trace(j, *result);
        calls.update(j, *result);
        int64_t const took = now() - start;
        int64_t const mean = meanTrace_.load(std::memory_order_relaxed);
        meanTrace_.store(mean + (took - mean) / 16, std::memory_order_relaxed);
        Slot& s = slot(j);
        hold(s);
        if (s.owner == j && !s.ready.load(std::memory_order_relaxed) && committed() <= j) {
            std::swap(s.result, result);
            s.ready.store(true, std::memory_order_relaxed);
        }
        letGoAndCommit(s, calls);
    }

    // Traces the next stroke in order when its worker has held it for much longer than a stroke
    // usually takes and nobody else helps with it yet.
    template <typename C>
    bool helpNext(std::unique_ptr<Result>& result, C& calls)
    {
        int32_t const k = committed();
        if (k >= count_)
            return false;
        Slot& s = slot(k);
        if (s.ready.load(std::memory_order_relaxed) || !tryHold(s))
            return false;
        int64_t const patience =
            std::max<int64_t>(4 * meanTrace_.load(std::memory_order_relaxed),
                              std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(50)).count());
        // Decided and marked while the slot is held, so that the mark stays with stroke k.
        bool const help = s.owner == k && !s.ready.load(std::memory_order_relaxed) && !s.helped &&
                          now() - s.takenAt > patience;
        if (help)
            s.helped = true;
        letGoAndCommit(s, calls);
        if (help)
            traceAndHandIn(k, result, calls);
        return help;
    }

    // Brings the strokes handed in just after the next one up to date with the commits so far;
    // skips those another worker holds. One commit attempt after the last slot let go serves them
    // all: it comes after every one of them, and nothing waits in between.
    template <typename C>
    void updateNext(C& calls)
    {
        int32_t const from = committed() + 1;
        int32_t const to = std::min({count_, from + kUpdated, next_.load(std::memory_order_relaxed)});
        bool held = false;
        for (int32_t k = from; k < to; ++k) {
            Slot& s = slot(k);
            if (!s.ready.load(std::memory_order_relaxed) || !tryHold(s))
                continue;
            held = true;
            if (s.owner == k && s.ready.load(std::memory_order_relaxed))
                calls.update(k, *s.result);
            letGo(s);
        }
        if (held)
            commitReady(calls);
    }

    // Commits the strokes handed in, in order, unless another worker is committing: then that one
    // looks again before it leaves. requests_ counts the workers that asked since the committing
    // one last looked; all of them change it by read-modify-write, so the one committing either
    // sees an asker's request when it leaves, and with it (acquire, pairing with the asker's
    // release) the slot the asker let go, or the asker finds nobody committing and commits itself.
    // A slot another worker holds is left to that worker, who lets it go with letGoAndCommit.
    template <typename C>
    void commitReady(C& calls)
    {
        if (requests_.fetch_add(1, std::memory_order_acq_rel) != 0)
            return;
        uint32_t seen = 1;
        for (;;) {
            for (int32_t k; (k = committed_.load(std::memory_order_relaxed)) < count_;) {
                Slot& s = slot(k);
                if (!s.ready.load(std::memory_order_relaxed) || !tryHold(s))
                    break;
                bool const mine = s.owner == k && s.ready.load(std::memory_order_relaxed);
                if (mine) {
                    calls.commit(k, *s.result);
                    s.ready.store(false, std::memory_order_relaxed);
                    s.owner = -1;
                }
                letGo(s);
                if (!mine)
                    break;
                committed_.store(k + 1, std::memory_order_release);
            }
            uint32_t const left = requests_.fetch_sub(seen, std::memory_order_acq_rel) - seen;
            if (left == 0)
                return;
            seen = left;
        }
    }

    int32_t const count_;
    int32_t const lag_;
    std::unique_ptr<Slot[]> slots_;
    Crew crew_;
    std::atomic<int32_t> next_{0};
    std::atomic<int32_t> committed_{0};
    std::atomic<uint32_t> requests_{0};
    std::atomic<int64_t> meanTrace_{0};
};

} // namespace Pelqa::Draw
