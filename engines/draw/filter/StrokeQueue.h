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

#include "engines/common/Parallel.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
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
    // committed.
    template <typename Trace, typename Update, typename Commit>
    void run(Trace&& trace, Update&& update, Commit&& commit)
    {
        onEveryWorker([&] {
            // A worker that fails (out of memory) takes the others with it, so that none waits
            // for a stroke that will never be handed in; the pool rethrows the failure.
            try {
                work(trace, update, commit);
            } catch (...) {
                abandoned_.store(true, std::memory_order_relaxed);
                throw;
            }
        });
        // Every stroke taken is handed in before its worker takes another, and every hand-in is
        // followed by a commit attempt: nothing can be left over.
        if (committed() < count_)
            throw std::logic_error("StrokeQueue: strokes left uncommitted");
    }

private:
    template <typename Trace, typename Update, typename Commit>
    void work(Trace& trace, Update& update, Commit& commit)
    {
        auto mine = std::make_unique<Result>();
        int idle = 0;
        for (;;) {
            if (abandoned_.load(std::memory_order_relaxed))
                return;
            // After letting go of any slot that may be next in order, commit (see commitReady).
            updateNext(update);
            commitReady(commit);
            int32_t const j = take();
            if (j >= 0) {
                traceAndHandIn(j, mine, trace, update);
                idle = 0;
                continue;
            }
            if (committed() >= count_)
                return;
            if (helpNext(mine, trace, update)) {
                idle = 0;
                continue;
            }
            // Looking at the next stroke's slot held it for a moment: if its stroke was handed in
            // meanwhile, the one committing may have left it to this worker (see commitReady).
            commitReady(commit);
            // The strokes still in flight are their workers' (or a helper's).
            if (j == kNoneLeft)
                return;
            pause(idle);
        }
    }

    using Clock = std::chrono::steady_clock;
    static constexpr int32_t kNoneLeft = -1;
    static constexpr int32_t kTooFarAhead = -2;
    static constexpr int32_t kUpdated = 16; // strokes after the next one kept up to date

    // The slot's fields are guarded by `held`, a lock that is only ever tried or held briefly.
    struct Slot {
        std::atomic<bool> held{false};
        int32_t owner = -1;             // the stroke the slot is for
        std::unique_ptr<Result> result; // its result once handed in
        std::atomic<bool> ready{false}; // handed in and not yet committed (written held)
        std::atomic<int64_t> takenAt{0}; // when its worker took it, in clock ticks
        std::atomic<bool> helped{false};
    };
    Slot& slot(int32_t k) { return slots_[static_cast<size_t>(k % lag_)]; }
    static bool tryHold(Slot& s) { return !s.held.exchange(true, std::memory_order_acquire); }
    // False when the queue was abandoned meanwhile (its holder may never let go).
    bool hold(Slot& s)
    {
        for (int spins = 0; !tryHold(s);) {
            if (abandoned_.load(std::memory_order_relaxed))
                return false;
            pause(spins);
        }
        return true;
    }
    static void letGo(Slot& s) { s.held.store(false, std::memory_order_release); }
    static int64_t now() { return Clock::now().time_since_epoch().count(); }

    // The next stroke, or kNoneLeft, or kTooFarAhead while its slot is still in use.
    int32_t take()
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
        if (!hold(s))
            return kNoneLeft;
        s.owner = n;
        s.ready.store(false, std::memory_order_relaxed);
        s.helped.store(false, std::memory_order_relaxed);
        s.takenAt.store(now(), std::memory_order_relaxed);
        letGo(s);
        return n;
    }

    // Traces stroke j into `result` and gives it to the stroke's slot (taking the slot's spent one
    // in exchange), unless another worker handed one in first. Keeps a running mean of how long a
    // stroke takes.
    template <typename Trace, typename Update>
    void traceAndHandIn(int32_t j, std::unique_ptr<Result>& result, Trace& trace, Update& update)
    {
        int64_t const start = now();
        trace(j, *result);
        update(j, *result);
        int64_t const took = now() - start;
        int64_t const mean = meanTrace_.load(std::memory_order_relaxed);
        meanTrace_.store(mean + (took - mean) / 16, std::memory_order_relaxed);
        Slot& s = slot(j);
        if (!hold(s))
            return;
        if (s.owner == j && !s.ready.load(std::memory_order_relaxed) && committed() <= j) {
            std::swap(s.result, result);
            s.ready.store(true, std::memory_order_seq_cst);
        }
        letGo(s);
    }

    // Traces the next stroke in order when its worker has held it for much longer than a stroke
    // usually takes and nobody else helps with it yet.
    template <typename Trace, typename Update>
    bool helpNext(std::unique_ptr<Result>& result, Trace& trace, Update& update)
    {
        int32_t const k = committed();
        if (k >= count_)
            return false;
        Slot& s = slot(k);
        if (s.ready.load(std::memory_order_seq_cst) || s.helped.load(std::memory_order_relaxed))
            return false;
        int64_t const patience =
            std::max<int64_t>(4 * meanTrace_.load(std::memory_order_relaxed),
                              std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(50)).count());
        bool taken = false;
        if (tryHold(s)) {
            taken = s.owner == k && now() - s.takenAt.load(std::memory_order_relaxed) > patience;
            letGo(s);
        }
        if (!taken || s.helped.exchange(true, std::memory_order_relaxed))
            return false;
        traceAndHandIn(k, result, trace, update);
        return true;
    }

    // Brings the strokes handed in just after the next one up to date with the commits so far;
    // skips those another worker holds.
    template <typename Update>
    void updateNext(Update& update)
    {
        int32_t const from = committed() + 1;
        int32_t const to = std::min({count_, from + kUpdated, next_.load(std::memory_order_relaxed)});
        for (int32_t k = from; k < to; ++k) {
            Slot& s = slot(k);
            if (!s.ready.load(std::memory_order_relaxed) || !tryHold(s))
                continue;
            if (s.owner == k && s.ready.load(std::memory_order_relaxed))
                update(k, *s.result);
            letGo(s);
        }
    }

    // Commits the strokes handed in, in order. Whoever commits looks again after letting the turn
    // go, so a stroke handed in meanwhile is never left behind (both sides order their store and
    // their load sequentially consistently). A slot another worker holds is left to that worker:
    // every worker comes here after letting go of a slot that was handed in.
    template <typename Commit>
    void commitReady(Commit& commit)
    {
        for (;;) {
            if (committing_.exchange(true, std::memory_order_seq_cst))
                return;
            for (int32_t k; (k = committed_.load(std::memory_order_relaxed)) < count_;) {
                Slot& s = slot(k);
                if (!s.ready.load(std::memory_order_seq_cst) || !tryHold(s))
                    break;
                commit(k, *s.result);
                s.ready.store(false, std::memory_order_relaxed);
                s.owner = -1;
                letGo(s);
                committed_.store(k + 1, std::memory_order_seq_cst);
            }
            committing_.store(false, std::memory_order_seq_cst);
            int32_t const k = committed_.load(std::memory_order_seq_cst);
            if (k >= count_ || !slot(k).ready.load(std::memory_order_seq_cst) ||
                slot(k).held.load(std::memory_order_seq_cst))
                return;
        }
    }

    // Waiting: a short spin, then short sleeps, so that a waiting worker leaves its core to the
    // worker it waits for when the machine has more work than cores.
    static void pause(int& spins)
    {
        if (++spins < 256)
            _mm_pause();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }

    int32_t const count_;
    int32_t const lag_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int32_t> next_{0};
    std::atomic<int32_t> committed_{0};
    std::atomic<bool> committing_{false};
    std::atomic<int64_t> meanTrace_{0};
    std::atomic<bool> abandoned_{false};
};

} // namespace Pelqa::Draw
