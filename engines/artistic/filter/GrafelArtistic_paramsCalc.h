#pragma once
// The Artistic engine's record: every value FilterArtistic reads, already converted from the
// user-interface values to work-image pixels, radians and 0..1 strengths. The renderer fills
// it once per frame; the field order is part of the engine's contract.

#include <cstdint>

namespace Pelqa {

struct GrafelArtistic_paramsCalc {
    int32_t transcateRadius = 1;   // colour-gated mean: window half size along rows and columns
    int32_t colourThreshold = 1;   // colour-gated mean: gate on the squared colour distance
    float step = 0.576f;           // tracing step of every stroke, work pixels
    bool blackWhite = false;       // grey output instead of colour
    int32_t candidates = 25;       // random seed candidates per randomly placed stroke
    float accuracy = 0.f;          // colour tolerance of straight strokes
    float edgeAccuracy = 0.f;      // colour tolerance of edge strokes
    float maxLength = 0.f;         // stroke length limit, work pixels
    float minLength = 0.f;         // strokes not longer than this are rejected
    float strokeWidth = 0.f;       // brush width of straight strokes, work pixels
    float edgeWidth = 0.f;         // brush width of edge strokes, work pixels
    float strokeAlpha = 1.f;       // brush strength of straight strokes
    float edgeAlpha = 1.f;         // brush strength of edge strokes
    float inertia = 0.02f;         // weight of the previous direction while tracing an edge
    int32_t strokeCount = 0;       // straight strokes in total (shuffled and random places)
    int32_t edgeStrokeCount = 0;   // edge strokes
    float angle = 0.f;             // straight-stroke angle, radians
    float edgeLevel = 0.f;         // gradient magnitude above which a pixel may seed an edge
    float angleJitter = 0.25f;     // random spread of the straight-stroke angle, radians
    float grade = 0.f;             // share of straight strokes drawn in shuffled order
    float scale = 1.f;             // frame size / work size
    bool preBlur = false;          // edge-preserving smoothing of the work image
    int32_t blurRadius = 0;
    float blurEps = 0.f;           // also the smoothing strength of the post-processing
    bool postProcessing = false;   // pencil shading texture over the drawing
    float postBlur = 0.f;
    float postNoise = 0.f;
    float postContrast = 0.f;
};

} // namespace Pelqa
