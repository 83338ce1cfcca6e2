#pragma once
// Mean over a square window, normalised by the part of the window inside the plane.

namespace Pelqa {

// dst(x, y) = mean of src over the (2r+1) x (2r+1) window around (x, y) clipped to the
// w x h plane, with r = min(radius, (w-1)/2, (h-1)/2); a negative radius counts as 0.
// Constant cost per pixel whatever the radius. src and dst must not overlap. Safe to run on
// several threads at once on different planes; it spreads its own rows over the pool.
void BoxMean(int radius, int w, int h, float const* src, float* dst);

} // namespace Pelqa
