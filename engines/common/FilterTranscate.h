#pragma once
// Colour-gated local mean of an 8-bit A, R, G, B frame.

namespace Pelqa {

// dst (3 floats per pixel, B, G, R order) = mean of the nearby pixels of similar colour:
// first along the row, then along the column, a neighbour at distance d counting when its
// squared colour distance to the centre plus 3 d^2 stays below threshold^2. The centre
// always counts. Values are 0..255 / scale. scratch holds 3 ints per pixel.
// A negative radius counts as 0.
void FilterTranscate(int radius, int threshold, int w, int h, float scale,
                     unsigned char const* frame, int stride, float* dst, int* scratch);

} // namespace Pelqa
