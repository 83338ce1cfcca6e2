#pragma once
// Process-wide table of Gaussian noise values (mean 0, standard deviation 2) that gives the
// drawings their grain. Value k never changes once it exists, so every frame of one size gets
// the same grain for the life of the process; the seed differs from process to process.

#include "channel/PumpHeader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

namespace Pelqa {

class NoiseTableTestAccess;

class NoiseTable {
public:
    // Three values per pixel of the largest frame a render request can carry (the channel's
    // whole payload at 4 bytes per pixel). The storage is reserved up front and never moves,
    // so readers need no lock.
    static constexpr std::size_t kMaxPixels = std::size_t(VRPC::MAX_PAYLOAD) / 4u;
    static constexpr std::size_t kCapacity = 3u * kMaxPixels;

    static NoiseTable& instance();

    // Makes sure at least n values exist. Cheap when they already do; otherwise serialised
    // with other growers. Throws std::length_error when n exceeds kCapacity.
    void grow(std::size_t n);

    // Values 0 .. n-1 may be read without a lock by any thread after a grow(n) that returned
    // on that thread (or that happened before by other means).
    float const* data() const noexcept { return values_.get(); }
    std::size_t size() const noexcept { return size_.load(std::memory_order_acquire); }

    NoiseTable(NoiseTable const&) = delete;
    NoiseTable& operator=(NoiseTable const&) = delete;

private:
    friend class NoiseTableTestAccess;

    explicit NoiseTable(uint32_t seed);
    void reset(uint32_t seed);

    struct Unmap {
        void operator()(float* p) const noexcept;
    };
    std::unique_ptr<float, Unmap> values_;
    // Published with release after the values below it are written; grow's fast path pairs
    // with it by an acquire load.
    std::atomic<std::size_t> size_{0};
    std::mutex lock_;
    std::mt19937 generator_;
    std::normal_distribution<float> distribution_{0.0f, 2.0f};
};

} // namespace Pelqa
