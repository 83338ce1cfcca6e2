#pragma once
// Owner of one frame's worth of planes. Large buffers come straight from the kernel: they are
// zero-filled at no extra cost and backed by huge pages where the system allows it, which
// saves most of the page faults a fresh 100 MB buffer would otherwise take on first touch.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Pelqa {

namespace Detail {
// Always zero-filled. Throws std::bad_alloc.
void* allocatePlaneBytes(std::size_t bytes);
void releasePlaneBytes(void* p, std::size_t bytes) noexcept;
} // namespace Detail

template <typename T>
class PlaneBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "planes hold plain numbers");

public:
    PlaneBuffer() = default;
    // count elements, all zero.
    explicit PlaneBuffer(std::size_t count)
        : data_(static_cast<T*>(Detail::allocatePlaneBytes(count * sizeof(T))))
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
