#pragma once
// Pencil shading over a drawn frame: the source divided by an edge-preserving blur of itself
// (optionally with grain) darkens the drawing where the source has dark detail, then the
// contrast is stretched. Shared by the three engines, each with its own constants.

#include "engines/common/Geometry.h"
#include "engines/common/PlaneBuffer.h"

#include <chrono>

namespace Pelqa {

struct PostProcessSettings {
    float blurRadius = 0.0f; // truncated toward zero; a negative one counts as 0
    float epsRoot = 0.0f;    // regularisation of the blur, squared
    float noise = 0.0f;      // grain amplitude; 0 or less adds none and leaves the table alone
    float contrast = 0.0f;   // share of the 0..255 range that is cut, half at each end
};

// How long each sub-stage took, for the engines' timing lines. The source is read straight from
// the frame (no load or reload of its own), and the combine runs in the blur's second pass as its
// rows come out: blur is the first pass, combine the second with the shading.
struct PostProcessTimings {
    std::chrono::nanoseconds alloc{};
    std::chrono::nanoseconds load{};
    std::chrono::nanoseconds blur{};
    std::chrono::nanoseconds reload{};
    std::chrono::nanoseconds combine{};
};

// src and dst are 8-bit A, R, G, B frames of size.width x size.height with their own row
// strides (at least 4 * width bytes). dst already holds the drawing; its R, G, B are rewritten
// and its alpha is left untouched.
void PostProcessFrame(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                      unsigned char* dst, int dstStride, PostProcessSettings const& settings,
                      PostProcessTimings* timings = nullptr);

// The same in two halves, for an engine that has its source long before its drawing:
// prepare() reads and blurs the source (it may run while the drawing is being made, on other
// workers), apply() then shades the drawing with it. apply() takes the size, source and
// settings prepare() had, and does nothing without a prepare() of that size. prepare() keeps the
// blurred source (three floats a pixel) until apply(), and books alloc and blur; apply() books
// combine.
class PostProcessSource {
public:
    void prepare(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                 PostProcessSettings const& settings, PostProcessTimings* timings = nullptr);
    void apply(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
               unsigned char* dst, int dstStride, PostProcessSettings const& settings,
               PostProcessTimings* timings = nullptr);

private:
    PlaneBuffer<float> blurred_;
    int w_ = 0;
    int h_ = 0;
};

} // namespace Pelqa
