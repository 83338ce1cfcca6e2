#pragma once
// Owner of one frame's worth of planes. Large buffers come straight from the kernel, backed by
// huge pages where the system allows it, and go back to a small process-wide cache when
// released, so that the next frame of the same size finds them already mapped: first-touch
// page faults on fresh memory cost more than most of the per-pixel work of a frame. A cached
// buffer that no frame takes back within ten seconds is unmapped.

#include <chrono>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace Pelqa {

namespace Detail {
// Throws std::bad_alloc. zeroed: every byte 0; otherwise the contents are unspecified.
void* allocatePlaneBytes(std::size_t bytes, bool zeroed);
void releasePlaneBytes(void* p, std::size_t bytes) noexcept;
// Bytes of released buffers the cache keeps mapped.
std::size_t cachedPlaneBytes();
// How long a released buffer is kept for reuse (ten seconds unless a test changes it).
void setPlaneCacheIdleTime(std::chrono::milliseconds idle);
} // namespace Detail

template <typename T>
class PlaneBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "planes hold plain numbers");

public:
    enum class Fill { Zero, Uninitialised };

    PlaneBuffer() = default;
    // count elements, all zero unless the caller will write every one before reading it.
    explicit PlaneBuffer(std::size_t count, Fill fill = Fill::Zero)
        : data_(static_cast<T*>(Detail::allocatePlaneBytes(count * sizeof(T), fill == Fill::Zero)))
        , size_(count)
    {
    }
    PlaneBuffer(PlaneBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    PlaneBuffer& operator=(PlaneBuffer&& other) noexcept
    {
        if (this != &other) {
            Detail::releasePlaneBytes(data_, size_ * sizeof(T));
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~PlaneBuffer() { Detail::releasePlaneBytes(data_, size_ * sizeof(T)); }

    T* data() noexcept { return data_; }
    T const* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    T const& operator[](std::size_t i) const noexcept { return data_[i]; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace Pelqa
