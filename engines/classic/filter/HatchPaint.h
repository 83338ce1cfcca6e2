#pragma once
// The pencil profile of one hatching stroke: one stamp per pixel along the segment, each
// darkening the pixels of its window that lie closer than its width to the line.

namespace Pelqa {

// Paints the segment (x1, y1) -> (x2, y2) of length len with a soft pencil profile of half
// width halfWidth: one stamp per pixel along it, each darkening the pixels of its window that
// lie closer than its width to the line by up to darkness. With cu and cv (both or neither)
// the stamps also pull the chroma towards (uValue, vValue); with deficit (which needs tone and
// must hold canvas - tone on entry) deficit = canvas - tone follows every change. A length,
// width or darkness that is not positive paints nothing.
void PaintHatchStroke(int width, int height, float* canvas, float const* tone, float* deficit,
                      float* cu, float* cv, float halfWidth, float darkness, float x1, float y1,
                      float x2, float y2, float length, float uValue, float vValue);

namespace Classic {

// How much one paint of the segment with darkness 1 darkens pixel (x, y): the sum of the
// profile over the stamps whose window holds it.
float hatchPixelWeight(int width, int height, float halfWidth, float x1, float y1, float x2,
                       float y2, float length, int x, int y);

} // namespace Classic

} // namespace Pelqa
