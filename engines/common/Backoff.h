#pragma once
// The one way a thread of the engines waits for another: for something that work running elsewhere
// will soon make true. It spins first, since most such waits end within a few microseconds and a
// thread that gives its core up takes longer than that to get it back; then it yields its core to
// any other thread ready to run, which on an idle machine costs nothing and on a crowded one lets
// the awaited thread run; once the wait has lasted long (the machine has far more threads than
// cores, or the awaited work is long), it sleeps: in short naps, or until rung (Doorbell) where
// whoever makes the condition true says so.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Pelqa {

class Backoff {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kSpinFor{50};
    static constexpr std::chrono::microseconds kYieldUntil{1000};
    static constexpr std::chrono::microseconds kNap{50};

    // One more round of waiting: a spin, a yield or a nap, by how long this wait has lasted.
    void pause() noexcept;
    // The wait has lasted long enough to sleep: a waiter that can be rung sleeps on its bell from
    // here on instead of napping.
    bool sleepy() const noexcept { return phase_ == Phase::kSleep; }

private:
    enum class Phase { kSpin, kYield, kSleep };

    uint32_t rounds_ = 0;
    Phase phase_ = Phase::kSpin;
    Clock::time_point start_{};
};

// Waits until done() holds.
template <typename Done>
void waitUntil(Done&& done)
{
    for (Backoff backoff; !done();)
        backoff.pause();
}

// A bell that sleeping waiters wake on: whoever makes a condition true that waiters may sleep on
// rings after the change. Ringing costs a sleeping waiter's wake-up only while one sleeps.
class Doorbell {
public:
    uint32_t rings() const noexcept { return rings_.load(std::memory_order_seq_cst); }
    void ring() noexcept;
    // Sleeps until the bell has rung since `seen` (a value of rings() read before the waiter last
    // looked at its condition); may also return early.
    void sleep(uint32_t seen) noexcept;

private:
    // The ringer adds to rings_ and then looks for sleepers; a sleeper counts itself and then
    // looks at rings_. All four are sequentially consistent, so of the two that look, one sees
    // the other: no ring is lost on a waiter about to sleep.
    std::atomic<uint32_t> rings_{0};
    std::atomic<int32_t> sleepers_{0};
};

// Waits until done() holds: spins and yields as Backoff does, then sleeps on the bell, which whoever
// makes done() true must ring.
template <typename Done>
void waitUntilRung(Done&& done, Doorbell& bell)
{
    for (Backoff backoff; !done();) {
        if (!backoff.sleepy()) {
            backoff.pause();
            continue;
        }
        uint32_t const seen = bell.rings();
        if (done())
            return;
        bell.sleep(seen);
    }
}

} // namespace Pelqa
