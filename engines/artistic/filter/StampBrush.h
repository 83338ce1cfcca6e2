#pragma once
// The brush: one round dab of colour deposited into a canvas.

namespace Pelqa {

// colour: B, G, R (0..1); canvas: interleaved B, G, R image of w x h; (x, y): dab centre in
// that image's pixels. Dark colours give larger dabs, up to twice width, and a softer colour
// falloff towards the rim; a white colour paints nothing. Safe to call from several workers
// on one canvas at once.
void StampBrush(int w, int h, float const* colour, float* canvas, float x, float y, float alpha,
                float width);

} // namespace Pelqa
