#include "engines/artistic/filter/EdgeDirections.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace Pelqa::Artistic {

namespace {

// No direction has these bits: both halves would be NaN.
constexpr uint64_t kUnknown = ~uint64_t{0};

} // namespace

Detail::PointT<float> edgeDirection(int w, int h, int px, int py, float const* gx, float const* gy)
{
    float sxx = 0.0f;
    float syy = 0.0f;
    float sxy = 0.0f;
    int const y0 = std::max(0, py - 2);
    int const y1 = std::min(h - 1, py + 2);
    int const x0 = std::max(0, px - 2);
    int const x1 = std::min(w - 1, px + 2);
    for (int y = y0; y <= y1; ++y) {
        int64_t const row = static_cast<int64_t>(y) * w;
        for (int x = x0; x <= x1; ++x) {
            float const a = gx[row + x];
            float const b = gy[row + x];
            sxx += a * a;
            syy += b * b;
            sxy += a * b;
        }
    }
    float const theta = 0.5f * std::atan2(2.0f * sxy, sxx - syy);
    return {-std::sin(theta), std::cos(theta)};
}

EdgeDirections::EdgeDirections(int w, int h, float const* gx, float const* gy)
    : w_(w), h_(h), gx_(gx), gy_(gy),
      cells_(std::make_unique_for_overwrite<uint64_t[]>(static_cast<size_t>(w) * static_cast<size_t>(h)))
{
    uint64_t* cells = cells_.get();
    forEachPixelRange(static_cast<size_t>(w) * static_cast<size_t>(h), [cells](uint32_t from, uint32_t to) {
        std::fill(cells + from, cells + to, kUnknown);
    });
}

Detail::PointT<float> EdgeDirections::at(int px, int py) noexcept
{
    std::atomic_ref<uint64_t> cell(cells_[static_cast<int64_t>(py) * w_ + px]);
    uint64_t const known = cell.load(std::memory_order_relaxed);
    if (known != kUnknown)
        return {std::bit_cast<float>(static_cast<uint32_t>(known)),
                std::bit_cast<float>(static_cast<uint32_t>(known >> 32))};
    Detail::PointT<float> const d = edgeDirection(w_, h_, px, py, gx_, gy_);
    cell.store(uint64_t{std::bit_cast<uint32_t>(d.x)} | uint64_t{std::bit_cast<uint32_t>(d.y)} << 32,
               std::memory_order_relaxed);
    return d;
}

} // namespace Pelqa::Artistic
