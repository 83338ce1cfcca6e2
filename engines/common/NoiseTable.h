#pragma once
// Process-wide table of Gaussian noise values (mean 0, standard deviation 2) that gives the
// drawings their grain. Value k never changes once it exists, so every frame of one size gets
// the same grain, like paper under the drawing.
//
// The seed is a constant, the same in every process and on every machine: a clip is often drawn
// in pieces (a render farm's nodes each take a chunk of frames, a shot is re-rendered after the
// host restarts, a host renders with several processes), and grain drawn from a fresh seed per
// process would jump at every such seam.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Pelqa {

class NoiseTableTestAccess;

class NoiseTable {
public:
    // The largest frame the table serves: 37,642,144 pixels, the most a render request can
    // carry (the channel's whole payload at 4 bytes per pixel), three values each. The storage
    // for all of it is reserved up front and never moves, so readers need no lock.
    static constexpr std::size_t kMaxPixels = 37'642'144;
    static constexpr std::size_t kCapacity = 3u * kMaxPixels;

    // The seed of every process's table. Changing it changes every drawing with grain.
    static constexpr uint32_t kSeed = 0x9e3779b9u;

    static NoiseTable& instance();

    // Makes sure at least n values exist. Cheap when they already do. Otherwise the missing
    // values are drawn over the worker pool; values that another thread is drawing at the same
    // time are waited for, not drawn twice. Throws std::length_error when n exceeds kCapacity.
    void grow(std::size_t n);

    // Values 0 .. n-1 may be read without a lock by any thread after a grow(n) that returned
    // on that thread (or that happened before by other means).
    float const* data() const noexcept { return values_.get(); }
    std::size_t size() const noexcept { return size_.load(std::memory_order_acquire); }

    NoiseTable(NoiseTable const&) = delete;
    NoiseTable& operator=(NoiseTable const&) = delete;

private:
    friend class NoiseTableTestAccess;

    // The values are drawn in blocks of this many, each block from its own generator seeded
    // with the table's seed and the block's number: a block's values depend on nothing else,
    // so blocks can be drawn on several threads at once and in any order.
    static constexpr std::size_t kBlockValues = std::size_t(1) << 16;
    static constexpr std::size_t kBlocks = (kCapacity + kBlockValues - 1) / kBlockValues;
    enum BlockState : uint8_t { kEmpty, kDrawing, kReady };

    explicit NoiseTable(uint32_t seed);
    void reset(uint32_t seed);
    void drawBlock(std::size_t block) noexcept;

    struct Unmap {
        void operator()(float* p) const noexcept;
    };
    std::unique_ptr<float, Unmap> values_;
    std::unique_ptr<std::atomic<uint8_t>[]> blocks_;
    // The values below it exist. Raised with release once every block below it is ready;
    // grow's fast path and size() pair with it by acquire loads.
    std::atomic<std::size_t> size_{0};
    uint32_t seed_;
};

} // namespace Pelqa
