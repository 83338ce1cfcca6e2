#include "engines/common/PlaneBuffer.h"

#include "engines/common/Parallel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace Pelqa::Detail {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
#ifdef PELQA_SANITIZED
// Sanitizer builds take every buffer from the allocator, whose redzones catch overruns that a
// bare mapping would not.
constexpr std::size_t kMappedFrom = ~std::size_t(0);
#else
constexpr std::size_t kMappedFrom = kHugePage;
#endif
// Enough for every plane of a few 4K frames in flight; beyond it released buffers are unmapped.
constexpr std::size_t kMaxCachedBytes = std::size_t(1) << 30;
// Frames of a clip that is being played or scrubbed come far more often than this; a mapping
// that waited longer is not going to be reused soon.
constexpr std::chrono::seconds kIdleRelease{10};

inline std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

using Clock = std::chrono::steady_clock;

// Mappings released by finished frames, oldest first. A mapping that no frame has taken back
// for the idle time is unmapped by a thread of the cache's own, so that a process that has
// stopped rendering gives its peak back instead of keeping it until the next frame. Never
// destroyed: detached render threads may release buffers while the process exits.
class MappingCache {
public:
    static MappingCache& instance()
    {
        static MappingCache* const cache = new MappingCache;
        return *cache;
    }

    // A cached mapping of exactly `size` bytes, or null. The most recently released one, whose
    // pages are the likeliest to be still in the caches.
    void* take(std::size_t size)
    {
        std::lock_guard lock(mutex_);
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if (it->size == size) {
                void* p = it->p;
                bytes_ -= size;
                blocks_.erase(std::next(it).base());
                return p;
            }
        }
        return nullptr;
    }

    void give(void* p, std::size_t size) noexcept
    {
        std::vector<Block> evicted;
        {
            std::lock_guard lock(mutex_);
            if (size > kMaxCachedBytes) {
                evicted.push_back({p, size, {}});
            } else {
                try {
                    blocks_.push_back({p, size, Clock::now()});
                    bytes_ += size;
                } catch (...) {
                    evicted.push_back({p, size, {}});
                }
                while (bytes_ > kMaxCachedBytes && !blocks_.empty()) {
                    bytes_ -= blocks_.front().size;
                    evicted.push_back(blocks_.front());
                    blocks_.erase(blocks_.begin());
                }
                startTrimmer();
            }
        }
        wake_.notify_one();
        for (Block const& b : evicted)
            munmap(b.p, b.size);
    }

    std::size_t bytes()
    {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

    void setIdleTime(Clock::duration idle)
    {
        {
            std::lock_guard lock(mutex_);
            idle_ = idle;
        }
        wake_.notify_one();
    }

private:
    struct Block {
        void* p;
        std::size_t size;
        Clock::time_point released;
    };

    // Called under the lock.
    void startTrimmer() noexcept
    {
        if (trimmerStarted_)
            return;
        try {
            std::thread([this] { trim(); }).detach();
            trimmerStarted_ = true;
        } catch (...) {
            // No thread: the cache still works, it only keeps its mappings until reused.
        }
    }

    void trim()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            if (blocks_.empty()) {
                wake_.wait(lock);
                continue;
            }
            Clock::time_point const now = Clock::now();
            std::vector<Block> stale;
            while (!blocks_.empty() && now - blocks_.front().released >= idle_) {
                bytes_ -= blocks_.front().size;
                stale.push_back(blocks_.front());
                blocks_.erase(blocks_.begin());
            }
            if (!stale.empty()) {
                lock.unlock();
                for (Block const& b : stale)
                    munmap(b.p, b.size);
                lock.lock();
                continue;
            }
            wake_.wait_until(lock, blocks_.front().released + idle_);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Block> blocks_;
    std::size_t bytes_ = 0;
    Clock::duration idle_ = kIdleRelease;
    bool trimmerStarted_ = false;
};

void* mapHugeAligned(std::size_t size)
{
    // Map one huge page more than needed so that the buffer can start on a huge-page
    // boundary, then give the unused head and tail back.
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

void zeroInParallel(void* p, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(p);
    auto const pages = static_cast<uint32_t>(size / kHugePage);
    forEachRange(pages, 1, [bytes](uint32_t from, uint32_t to) {
        std::memset(bytes + from * kHugePage, 0, (to - from) * kHugePage);
    });
}

} // namespace

void* allocatePlaneBytes(std::size_t bytes, bool zeroed)
{
    if (bytes == 0)
        return nullptr;
    if (bytes < kMappedFrom) {
        void* p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    std::size_t const size = roundUp(bytes, kHugePage);
    if (void* p = MappingCache::instance().take(size)) {
        if (zeroed)
            zeroInParallel(p, size);
        return p;
    }
    return mapHugeAligned(size); // fresh pages are zero
}

void releasePlaneBytes(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kMappedFrom)
        std::free(p);
    else
        MappingCache::instance().give(p, roundUp(bytes, kHugePage));
}

std::size_t cachedPlaneBytes()
{
    return MappingCache::instance().bytes();
}

void setPlaneCacheIdleTime(std::chrono::milliseconds idle)
{
    MappingCache::instance().setIdleTime(idle);
}

} // namespace Pelqa::Detail
