#pragma once
// Work that every worker takes part in at once, the workers sharing a queue or a chain of steps of
// their own (StepCrew.h; the Draw engine's ordered strokes; the Classic engine's tile order): the
// one failure path such work has, and the waits that keep to it.
//
// Rules for a body run by run():
// - It runs once on each worker, at the same time as far as the pool has workers free; it must
//   not count on the others having started: the workers may be busy with other calls, and one
//   body alone must be able to finish the work.
// - It may call the pool again (Parallel.h): while that nested call waits, its thread helps only
//   with the nested call's own pieces, never with a body of the crew that has not started.
// - It may throw. The crew has failed from then on: every wait of the crew (wait(), waitRung())
//   gives up by throwing Crew::Stopped, so that nobody waits for what a failed body will never
//   do, and run() rethrows the first exception once every body has returned. Work that catches
//   its own exception and stops instead hands it to fail().

#include "engines/common/Backoff.h"
#include "engines/common/Parallel.h"

#include <atomic>
#include <exception>
#include <mutex>

namespace Pelqa {

class Crew {
public:
    // What a wait of a failed crew throws; run() rethrows the failure that stopped the crew instead.
    struct Stopped : std::exception {
        char const* what() const noexcept override { return "crew stopped after a failure"; }
    };

    Crew() = default;
    Crew(Crew const&) = delete;
    Crew& operator=(Crew const&) = delete;

    // body() once on every worker; returns when every body has returned, rethrowing the crew's
    // first failure. One run per crew.
    template <typename Body>
    void run(Body&& body)
    {
        onEveryWorker([&] {
            try {
                body();
            } catch (...) {
                fail(std::current_exception());
            }
        });
        if (failed())
            std::rethrow_exception(error_);
    }

    bool failed() const noexcept { return failed_.load(std::memory_order_acquire); }
    // Records a failure (the first one is kept) and wakes every waiter, who then stops.
    void fail(std::exception_ptr error) noexcept;
    // Throws Stopped when the crew has failed.
    void stopIfFailed() const
    {
        if (failed())
            throw Stopped();
    }

    // Waits until done() holds (Backoff.h); throws Stopped once the crew has failed.
    template <typename Done>
    void wait(Done&& done) const
    {
        for (Backoff backoff; !done();) {
            stopIfFailed();
            backoff.pause();
        }
    }
    // The same for a condition that whoever makes it true announces with ring(): after the spins
    // and yields the waiter sleeps until rung.
    template <typename Done>
    void waitRung(Done&& done)
    {
        waitUntilRung([&] { return done() || failed(); }, bell_);
        stopIfFailed();
    }
    void ring() noexcept { bell_.ring(); }

private:
    std::atomic<bool> failed_{false};
    std::mutex errorLock_;
    std::exception_ptr error_; // set once, under errorLock_, before failed_
    Doorbell bell_;
};

} // namespace Pelqa
