#include "engines/common/PlaneBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace Pelqa::Detail {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

inline std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

} // namespace

void* allocatePlaneBytes(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (bytes < kHugePage) {
        void* p = std::calloc(bytes, 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    // Map one huge page more than needed so that the buffer can start on a huge-page
    // boundary, then give the unused head and tail back.
    std::size_t const size = roundUp(bytes, kHugePage);
    std::size_t const mapped = size + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto const start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t const aligned = roundUp(start, kHugePage);
    if (aligned > start)
        munmap(raw, aligned - start);
    std::size_t const tail = start + mapped - (aligned + size);
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the buffer works the same, just with more faults.
    madvise(p, size, MADV_HUGEPAGE);
    return p;
}

void releasePlaneBytes(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kHugePage)
        std::free(p);
    else
        munmap(p, roundUp(bytes, kHugePage));
}

} // namespace Pelqa::Detail
