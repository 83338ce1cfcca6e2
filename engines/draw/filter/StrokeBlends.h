#pragma once
// The canvas part of the Draw engine's strokes, painted after the strokes are traced. No stroke
// reads the canvas where it has painted (simple and complex strokes read only the coverage, and
// a shading stroke reads the canvas at its own start point only, which ShadingStrokes works out
// by itself), so the stages record each stroke's blends in the order the strokes are drawn, and
// one pass over bands of rows paints them: every pixel receives the same blends in the same
// order as if each stroke had been painted the moment it was traced (engines/common/OrderedBands.h).

#include "engines/common/OrderedBands.h"

#include <cstdint>
#include <vector>

namespace Pelqa::Draw {

class StrokeBlends {
public:
    // A stroke of K points (xs, ys) with radius r, tone and target seed tSeed.
    void add(int K, float const* xs, float const* ys, float r, float tone, float tSeed);
    // A copy of the stroke last added with add(), its points moved by a shading copy's offsets (at the start
    // point sx0, sy0, at the end point sx1, sy1; copyPoint in StrokePaint.h).
    void addCopy(float sx0, float sy0, float sx1, float sy1);
    bool empty() const { return strokes_.empty(); }
    void clear();

    // Blends every recorded stroke into C (W x H) in the order added, T the target plane; bands
    // of rows over the workers (each pixel's blends are the same whatever the bands).
    void paint(int W, int H, float const* T, float* C) const;

private:
    struct Stroke {
        int64_t first; // into xs_, ys_
        int count;
        float r, tone, tSeed;
        bool copy;
        float sx0, sy0, sx1, sy1;
    };
    void addRows(float yMin, float yMax);

    std::vector<Stroke> strokes_;
    OrderedBands rows_; // per stroke, the rows it can reach
    std::size_t lastStroke_ = 0; // the last stroke added with add(), which copies copy
    float lastYMin_ = 0.0f;      // and the rows it can reach
    float lastYMax_ = 0.0f;
    std::vector<float> xs_, ys_;
};

} // namespace Pelqa::Draw
