#pragma once
// The three stroke stages of the drawing. Each decides on the calling thread, stroke after
// stroke in a fixed order, what a single painter working through its seeds would paint, and
// leaves the work that does not depend on that order to the workers: tracing ahead of the
// decisions, and painting the decided strokes in batches (StrokeBatch.h). The drawing is the
// same whatever the number of workers.

#include "engines/common/FrameRandom.h"
#include "engines/artistic/filter/GrafelArtistic_paramsCalc.h"
#include "engines/common/Geometry.h"

#include <cstdint>

namespace Pelqa::DataStorage {
class ProgressData;
}

namespace Pelqa::Artistic {

// What the stroke stages of one frame read and paint.
struct StrokeFrame {
    Detail::SizeT<int> full;          // frame size
    Detail::SizeT<int> work;          // work image size, both sides > 0
    float scale = 1.0f;               // full / work; the full canvas is painted only when not 1
    float const* image = nullptr;     // work colour image, B, G, R 0..1
    float* workCanvas = nullptr;      // B, G, R, work size
    float* fullCanvas = nullptr;      // B, G, R, frame size (the work canvas when scale is 1)
    float const* gx = nullptr;        // gradient field of the work lightness
    float const* gy = nullptr;
    uint8_t* mask = nullptr;          // seed mask, one byte per work pixel
    int32_t const* order = nullptr;   // shuffled work pixel indices
    float const* angles = nullptr;    // straight-stroke angle per position of order
    GrafelArtistic_paramsCalc const* params = nullptr;
    DataStorage::ProgressData* progress = nullptr;
    FrameRandom* random = nullptr;    // the frame's generator, after the angles were drawn
};

// Curved strokes along edges, seeded at the edge candidates (mask 0) in shuffled order, until
// params.edgeStrokeCount are painted or every candidate was rejected. edgeCandidates is the
// number of mask-0 pixels. Returns the strokes painted.
int32_t drawEdgeStrokes(StrokeFrame const& frame, int32_t edgeCandidates);

// Straight strokes at the seeds of the shuffled order where the drawing still differs from
// the picture, until target are painted, the order is used up or too many seeds failed.
int32_t drawGradeStrokes(StrokeFrame const& frame, int32_t target);

// Straight strokes at the best of params.candidates random places, until target are painted
// or too many seeds failed.
int32_t drawUngradeStrokes(StrokeFrame const& frame, int32_t target);

} // namespace Pelqa::Artistic
