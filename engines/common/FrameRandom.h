#pragma once
// The random generator of one frame: the C library's additive feedback generator (the
// sequence rand() gives after srand() on this platform, values 0 .. 2^31 - 1), owned by the
// frame instead of the process so that frames drawn side by side never draw from each other's
// sequence, and a frame drawn with one worker is the same on every run.

#include <cstdint>
#include <mutex>

namespace Pelqa {

class FrameRandom {
public:
    static constexpr int32_t kMax = 0x7fffffff;

    explicit FrameRandom(uint32_t seed = 0);
    // A generator at the same place of the same sequence, with a lock of its own: it can run
    // ahead of the original without moving it. The original must not draw meanwhile.
    FrameRandom(FrameRandom const& other) noexcept;
    FrameRandom& operator=(FrameRandom const&) = delete;

    // Next value, 0 .. kMax. Not synchronised: callers that share the generator hold lock().
    int32_t next() noexcept
    {
        state_[front_] += state_[rear_];
        int32_t const value = static_cast<int32_t>(state_[front_] >> 1);
        front_ = front_ + 1 == kDegree ? 0 : front_ + 1;
        rear_ = rear_ + 1 == kDegree ? 0 : rear_ + 1;
        return value;
    }

    // The workers of one frame draw under this lock, so that each draw is whole.
    std::mutex& lock() noexcept { return mutex_; }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;

    uint32_t state_[kDegree];
    int front_ = kSeparation;
    int rear_ = 0;
    std::mutex mutex_;
};

} // namespace Pelqa
