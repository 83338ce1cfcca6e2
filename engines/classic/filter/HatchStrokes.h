#pragma once
// The hatching itself: a direction for every planned stroke, the pencil profile of one
// stroke, and the passes of straight strokes that darken a white canvas towards the tone
// target. Values are on the 0..255 scale.

#include "engines/classic/filter/HatchPaint.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace Pelqa::DataStorage {
class ProgressData;
}

namespace Pelqa {

namespace Classic {

// Half-pixel direction of every stroke: the hatching angle theta (radians) where the gradient
// is weak, else along the dominant edge of the 8 x 8 window around the start. Strokes are
// spread over the engines' workers.
void hatchDirections(int w, int h, float const* gx, float const* gy, float const* magnitude,
                     float edgesAccuracy, float theta, int32_t const* starts, int32_t count,
                     float* dx, float* dy);

// How many passes a chunk of strokes may take at most. A surviving stroke darkens its own
// start by about the darkness every pass, and a start can only be 255 + |lightness| away from
// dropping out, so more passes than this mean the values cannot converge (a stroke too thin to
// paint, a value that is not a number).
int32_t hatchPassLimit(float lightness, float darkness);

// Everything the stroke passes read and write. The work canvas may be the full canvas (f = 1).
struct HatchFrame {
    int workWidth = 0, workHeight = 0;
    int fullWidth = 0, fullHeight = 0;
    float f = 1.0f;               // full size / work size
    bool oneCanvas = true;        // f == 1: the work planes are the full planes
    float* workCanvas = nullptr;  // work size
    float const* tone = nullptr;  // work size, the target
    float* deficit = nullptr;     // work size, canvas - tone
    float* fullCanvas = nullptr;  // full size (== workCanvas when oneCanvas)
    float* cu = nullptr;          // full size chroma, colour mode only
    float* cv = nullptr;
    float const* u = nullptr;     // full size colour differences of the frame
    float const* v = nullptr;
    int32_t* starts = nullptr;    // per stroke, compacted by the passes
    float* dx = nullptr;
    float* dy = nullptr;
    int32_t strokeCount = 0;
    float lightness = 0.0f;
    float maxStrokeLength = 0.0f;
    float halfWidth = 0.0f;
    float darkness = 0.0f;
    float fullDarkness = 0.0f;    // darkness of the full-size repaint (scaled by the ratio)
    int stepY = 1;                // vertical sampling step; shifts the full-size repaint
    // Paints a chunk makes one at a time, per stroke (see below); without a budget every
    // stroke is repainted until its start is dark enough.
    float paintsPerStroke = std::numeric_limits<float>::infinity();
    DataStorage::ProgressData* progress = nullptr;
    std::atomic<int64_t>* drawn = nullptr; // strokes drawn so far, for the progress record
};

// Strokes are repainted pass after pass until their starts are dark enough, so faint strokes
// (a low darkness, a thin region) would be painted thousands of times each. A chunk paints one
// stroke at a time for this many paints per stroke of the frame (more than any built-in look
// takes); past them each stroke is painted as often at once as the lightest-needing pixel on
// its path can still take, which ends the passes within a few. At most kPaintsPerStroke per
// stroke, and kPaintsPerWorkPixel per work pixel in all: a frame's strokes cost about the same
// whatever their number.
inline constexpr float kPaintsPerStroke = 8.0f;
inline constexpr float kPaintsPerWorkPixel = 0.8f;
float hatchPaintsPerStroke(int32_t strokes, int64_t workPixels);

// Whether strokes can darken anything at all with these values.
bool hatchCanPaint(HatchFrame const& frame);

// Strokes [a, b) are drawn in passes until their starts are dark enough, no stroke is left, the
// pass limit is reached or the progress record asks to cancel; a pass over the survivors goes in
// kHatchSlicesPerPass slices of consecutive strokes. Where a chunk of strokes stands between its
// slices:
struct HatchChunk {
    HatchChunk(HatchFrame const& frame, int32_t a, int32_t b);
    int32_t a;                   // first stroke
    int32_t end;                 // past the last survivor of the pass before
    double budget;               // paints made one at a time
    int64_t paints = 0;          // made so far
    int32_t passesLeft;          // 0: done
    // Within a pass:
    int32_t slice = 0;           // slices drawn
    int32_t next = 0;            // the next stroke to look at
    int32_t cursor = 0;          // where the next survivor goes
    float maxDeficit = -1000.0f; // the largest start deficit of the survivors so far
};
inline constexpr int32_t kHatchSlicesPerPass = 4;
// The next slice of the chunk's pass; false when the chunk is done.
bool drawHatchSlice(HatchFrame const& frame, HatchChunk& chunk);

// (((n + 2)(n + 1)) / 2 in integers) / (n + 1)^2 for a stroke n = 2 * half width pixels wide:
// the ratio of two of them matches the darkness of the full-size repaint, whose strokes are f
// times wider, to the work-size strokes.
float hatchProfileArea(int64_t n);

} // namespace Classic

} // namespace Pelqa
