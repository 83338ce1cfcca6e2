#pragma once
// Strokes traced side by side on every worker and committed in the order of their indices, so
// that each one comes out exactly as if the strokes had been drawn one after another, whatever
// the number of workers and their timing.
//
// A worker takes the next index and traces that stroke on what the strokes before it have
// committed so far, into a result of its own; it brings the result up to date with the commits
// made meanwhile and hands it to the stroke's slot. Whoever finds the next stroke in order handed
// in commits it: it brings it up to date with every stroke before it (which may mean tracing it
// again, now on the final state) and applies it; this is the one step that runs alone. A worker
// never waits for a stroke's turn. One that would run more than `lag` strokes ahead of the commits,
// or has nothing left to take, traces the next stroke in order itself when nobody has handed it
// in yet (its own worker may have lost its core), so the commits never wait on one thread. Who
// traces, updates or commits what changes only the speed.

#include "engines/common/Parallel.h"
#include "engines/common/SpinLock.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
            auto mine = std::make_unique<Result>();
            auto help = std::make_unique<Result>();
            int idle = 0;
            for (;;) {
                commitReady(commit);
                updateReady(update);
                int32_t const j = take();
                if (j >= 0) {
                    trace(j, *mine);
                    update(j, *mine);
                    handIn(j, mine);
                    idle = 0;
                    continue;
                }
                if (j == kNoneLeft && committed() >= count_)
                    return;
                if (helpNext(trace, update, help)) {
                    idle = 0;
                    continue;
                }
                if (j == kNoneLeft)
                    return;
                pause(idle);
            }
        });
    }

private:
    static constexpr int32_t kNoneLeft = -1;
    static constexpr int32_t kTooFarAhead = -2;

    struct Slot {
        SpinLock lock;
        int32_t owner = -1;             // the stroke the slot is for (under lock)
        std::unique_ptr<Result> result; // its result once handed in (under lock)
        std::atomic<bool> ready{false}; // handed in and not yet committed (written under lock)
        std::atomic<bool> helped{false};
        std::atomic<bool> updating{false};
    };
    Slot& slot(int32_t k) { return slots_[static_cast<size_t>(k % lag_)]; }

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
        std::lock_guard<SpinLock> guard(s.lock);
        s.owner = n;
        s.ready.store(false, std::memory_order_relaxed);
        s.helped.store(false, std::memory_order_relaxed);
        return n;
    }

    // Gives the result of stroke j to its slot (taking the slot's spent one in exchange), unless
    // another worker handed one in first.
    void handIn(int32_t j, std::unique_ptr<Result>& result)
    {
        Slot& s = slot(j);
        {
            std::lock_guard<SpinLock> guard(s.lock);
            if (s.owner == j && !s.ready.load(std::memory_order_relaxed) && committed() <= j) {
                std::swap(s.result, result);
                s.ready.store(true, std::memory_order_seq_cst);
            }
        }
    }

    // Traces the next stroke in order when nobody has handed it in and nobody else helps with it.
    template <typename Trace, typename Update>
    bool helpNext(Trace& trace, Update& update, std::unique_ptr<Result>& result)
    {
        int32_t const k = committed();
        if (k >= count_)
            return false;
        Slot& s = slot(k);
        if (s.ready.load(std::memory_order_seq_cst) || s.helped.exchange(true, std::memory_order_relaxed))
            return false;
        {
            std::lock_guard<SpinLock> guard(s.lock);
            if (s.owner != k)
                return false; // not taken yet: its worker is about to trace it
        }
        trace(k, *result);
        update(k, *result);
        handIn(k, result);
        return true;
    }

    // Brings the strokes handed in after the next one up to date with the commits so far, so that
    // little is left to their commits; skips those another worker is at.
    template <typename Update>
    void updateReady(Update& update)
    {
        int32_t const from = committed() + 1;
        int32_t const to = std::min({count_, from - 1 + lag_, next_.load(std::memory_order_relaxed)});
        for (int32_t k = from; k < to; ++k) {
            Slot& s = slot(k);
            if (!s.ready.load(std::memory_order_relaxed) || s.updating.exchange(true, std::memory_order_acquire))
                continue;
            {
                std::lock_guard<SpinLock> guard(s.lock);
                if (s.owner == k && s.ready.load(std::memory_order_relaxed))
                    update(k, *s.result);
            }
            s.updating.store(false, std::memory_order_release);
        }
    }

    // Commits the strokes handed in, in order. Whoever commits looks again after letting the turn
    // go, so a stroke handed in meanwhile is never left behind (both sides order their store and
    // their load sequentially consistently).
    template <typename Commit>
    void commitReady(Commit& commit)
    {
        for (;;) {
            if (committing_.exchange(true, std::memory_order_seq_cst))
                return;
            for (int32_t k; (k = committed_.load(std::memory_order_relaxed)) < count_;) {
                Slot& s = slot(k);
                if (!s.ready.load(std::memory_order_seq_cst))
                    break;
                {
                    std::lock_guard<SpinLock> guard(s.lock);
                    commit(k, *s.result);
                    s.ready.store(false, std::memory_order_relaxed);
                    s.owner = -1;
                }
                committed_.store(k + 1, std::memory_order_seq_cst);
            }
            committing_.store(false, std::memory_order_seq_cst);
            int32_t const k = committed_.load(std::memory_order_seq_cst);
            if (k >= count_ || !slot(k).ready.load(std::memory_order_seq_cst))
                return;
        }
    }

    static void pause(int& spins)
    {
        if (++spins < 64)
            _mm_pause();
        else
            std::this_thread::yield();
    }

    int32_t const count_;
    int32_t const lag_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int32_t> next_{0};
    std::atomic<int32_t> committed_{0};
    std::atomic<bool> committing_{false};
};

} // namespace Pelqa::Draw
