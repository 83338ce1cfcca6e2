#include "engines/common/NoiseTable.h"

#include <stdexcept>
#include <string>

namespace Pelqa {

namespace {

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
    // Left uninitialised on purpose: the pages of the reserve are only touched, and so only
    // committed, once values are drawn into them.
    : values_(new float[kCapacity])
    , generator_(seed)
{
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
