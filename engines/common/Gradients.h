#pragma once
// Gradient field of a plane by separable Gaussian-derivative taps.

namespace Pelqa {

// gx: derivative along x of lum smoothed along x; gy: derivative along y of lum smoothed
// along y. The taps are deliberately not normalised (callers' thresholds are tuned to that
// scale). Borders read the nearest edge pixel. magnitude may be null. scratch1 and scratch2
// are planes of w*h floats. A sigma that is not positive gives zero gradients.
void MakeGrads(float sigma, int w, int h, float const* lum, float* gx, float* gy,
               float* magnitude, float* scratch1, float* scratch2);

} // namespace Pelqa
