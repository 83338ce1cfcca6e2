#pragma once
// The Classic engine's record: every value FilterClassic reads, converted from the
// user-interface values to the engine's units and scaled to the work image. The renderer fills
// it once per frame; the field order is part of the engine's contract.

#include <cstdint>

namespace Pelqa {

struct GrafelClassic_paramsCalc {
    float direction = 45.f;        // hatching angle, degrees
    float lightness = 0.f;         // a stroke start lighter than its target by less is left alone
    float edgesThickness = 0.f;    // width of the tone target's edge kernels, before the scale
    float edgesAccuracy = 0.f;     // half gradient magnitude above which strokes follow edges
    float maxStrokeLength = 0.f;   // work pixels
    float strokeDarkness = 0.05f;  // darkness one stamp leaves on the line
    float strokeRegion = 0.f;      // half width of a stroke, work pixels
    bool colored = false;          // colour output from the chroma the strokes lay
    float saturation = 0.f;        // saturation boost of the colour output, 0..100
    float numberOfStrokes = 0.f;   // planned strokes of the frame
    float grade = 0.f;             // share of strokes whose start pixels stay put across frames
    float simplicity = 1.f;        // frame size / work size, 1..4
    bool preBlur = false;          // edge-preserving smoothing of the work grey
    int32_t blurRadius = 0;
    float blurSigma = 0.f;         // also the smoothing strength of the post-processing
    bool postProcessing = false;   // pencil shading from the source over the drawing
    float postBlur = 0.f;
    float postNoise = 0.f;
    float postContrast = 0.f;
};

} // namespace Pelqa
