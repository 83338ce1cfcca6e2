#pragma once
// The direction of the edge through a work pixel: across the strongest gradient of the 5 x 5
// window around it.

#include "engines/common/Geometry.h"

#include <cstdint>
#include <memory>

namespace Pelqa::Artistic {

// (-sin t, cos t) for t = 0.5 atan2(2 Sxy, Sxx - Syy), the sums of gx^2, gy^2 and gx gy over
// the window (clipped to the image).
Detail::PointT<float> edgeDirection(int w, int h, int px, int py, float const* gx, float const* gy);

// edgeDirection for every pixel, computed on first use and kept for the frame: edge strokes
// step through the same pixels again and again (strokes side by side along one edge, seeds
// traced again after the order wraps). Thread-safe; two workers that meet on a new pixel
// compute the same value.
class EdgeDirections {
public:
    EdgeDirections(int w, int h, float const* gx, float const* gy);

    Detail::PointT<float> at(int px, int py) noexcept;

private:
    int w_;
    int h_;
    float const* gx_;
    float const* gy_;
    std::unique_ptr<uint64_t[]> cells_; // both floats' bits, or kUnknown
};

} // namespace Pelqa::Artistic
