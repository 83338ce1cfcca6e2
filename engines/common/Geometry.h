#pragma once
// Small value types the engines use for frame sizes and offsets.

namespace Pelqa::Detail {

template <typename T>
struct SizeT {
    T width{};
    T height{};

    constexpr bool isEmpty() const noexcept { return width <= T{} || height <= T{}; }
    friend constexpr bool operator==(SizeT const&, SizeT const&) = default;
};

template <typename T>
struct PointT {
    T x{};
    T y{};

    friend constexpr bool operator==(PointT const&, PointT const&) = default;
};

} // namespace Pelqa::Detail
