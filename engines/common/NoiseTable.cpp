#include "engines/common/NoiseTable.h"

#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>

namespace Pelqa {

namespace {

constexpr std::size_t kReserveBytes = NoiseTable::kCapacity * sizeof(float);

uint32_t freshSeed()
{
    std::random_device device("/dev/urandom");
    return device();
}

} // namespace

NoiseTable& NoiseTable::instance()
{
    // Never destroyed: detached render threads may still read grain while the process exits.
    static NoiseTable* const table = new NoiseTable(freshSeed());
    return *table;
}

NoiseTable::NoiseTable(uint32_t seed)
    : generator_(seed)
{
    // Address space only: pages are committed as values are drawn into them, so a process
    // that renders small frames never pays for the largest one.
    void* p = mmap(nullptr, kReserveBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, kReserveBytes, MADV_HUGEPAGE);
    values_.reset(static_cast<float*>(p));
}

void NoiseTable::Unmap::operator()(float* p) const noexcept
{
    munmap(p, kReserveBytes);
}

void NoiseTable::grow(std::size_t n)
{
    if (size_.load(std::memory_order_acquire) >= n)
        return;
    if (n > kCapacity)
        throw std::length_error("NoiseTable: " + std::to_string(n) +
                                " values requested, room for " + std::to_string(kCapacity));
    std::lock_guard lock(lock_);
    std::size_t have = size_.load(std::memory_order_relaxed);
    if (have >= n)
        return;
    float* const values = values_.get();
    for (; have < n; ++have)
        values[have] = distribution_(generator_);
    // Pairs with the acquire loads in grow() and size(): whoever sees the new size sees the
    // values below it.
    size_.store(have, std::memory_order_release);
}

void NoiseTable::reset(uint32_t seed)
{
    std::lock_guard lock(lock_);
    generator_.seed(seed);
    distribution_.reset();
    size_.store(0, std::memory_order_release);
}

} // namespace Pelqa
