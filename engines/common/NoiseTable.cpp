#include "engines/common/NoiseTable.h"

#include "engines/common/Parallel.h"

#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/mman.h>

namespace Pelqa {

namespace {

constexpr std::size_t kBlockBytes = (std::size_t(1) << 16) * sizeof(float);

} // namespace

NoiseTable& NoiseTable::instance()
{
    // Never destroyed: detached render threads may still read grain while the process exits.
    static NoiseTable* const table = new NoiseTable(kSeed);
    return *table;
}

NoiseTable::NoiseTable(uint32_t seed)
    : blocks_(new std::atomic<uint8_t>[kBlocks]), seed_(seed)
{
    static_assert(kBlockValues * sizeof(float) == kBlockBytes);
    // Address space only: pages are committed as values are drawn into them, so a process
    // that renders small frames never pays for the largest one.
    void* p = mmap(nullptr, kBlocks * kBlockBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, kBlocks * kBlockBytes, MADV_HUGEPAGE);
    values_.reset(static_cast<float*>(p));
    for (std::size_t b = 0; b < kBlocks; ++b)
        blocks_[b].store(kEmpty, std::memory_order_relaxed);
}

void NoiseTable::Unmap::operator()(float* p) const noexcept
{
    munmap(p, kBlocks * kBlockBytes);
}

void NoiseTable::drawBlock(std::size_t block) noexcept
{
    std::seed_seq seeds{seed_, static_cast<uint32_t>(block)};
    std::mt19937 generator(seeds);
    std::normal_distribution<float> distribution(0.0f, 2.0f);
    float* const values = values_.get() + block * kBlockValues;
    for (std::size_t i = 0; i < kBlockValues; ++i)
        values[i] = distribution(generator);
}

void NoiseTable::grow(std::size_t n)
{
    std::size_t const have = size_.load(std::memory_order_acquire);
    if (have >= n)
        return;
    if (n > kCapacity)
        throw std::length_error("NoiseTable: " + std::to_string(n) +
                                " values requested, room for " + std::to_string(kCapacity));
    std::size_t const first = have / kBlockValues;
    std::size_t const last = (n + kBlockValues - 1) / kBlockValues;
    forEachRange(last - first, 1, [&](uint32_t from, uint32_t to) {
        for (std::size_t b = first + from; b < first + to; ++b) {
            uint8_t expected = kEmpty;
            if (blocks_[b].compare_exchange_strong(expected, kDrawing, std::memory_order_acquire)) {
                drawBlock(b);
                // Pairs with the acquire loads below: a thread that sees the block ready sees
                // its values.
                blocks_[b].store(kReady, std::memory_order_release);
                blocks_[b].notify_all();
            }
        }
    });
    // Blocks that another grower claimed first are waited for.
    for (std::size_t b = first; b < last; ++b) {
        uint8_t state = blocks_[b].load(std::memory_order_acquire);
        while (state != kReady) {
            blocks_[b].wait(state, std::memory_order_acquire);
            state = blocks_[b].load(std::memory_order_acquire);
        }
    }
    // Every block below last is ready: raise the size to cover them, unless another grower
    // has raised it further. The release pairs with the acquire loads of grow() and size().
    std::size_t const grown = last * kBlockValues;
    std::size_t current = size_.load(std::memory_order_relaxed);
    while (current < grown &&
           !size_.compare_exchange_weak(current, grown, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

void NoiseTable::reset(uint32_t seed)
{
    seed_ = seed;
    for (std::size_t b = 0; b < kBlocks; ++b)
        blocks_[b].store(kEmpty, std::memory_order_relaxed);
    size_.store(0, std::memory_order_release);
}

} // namespace Pelqa
