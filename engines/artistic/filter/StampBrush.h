#pragma once
// The brush: one round dab of colour deposited into a canvas.

namespace Pelqa {

// colour: B, G, R (0..1); canvas: interleaved B, G, R image of w x h; (x, y): dab centre in
// that image's pixels. Dark colours give larger dabs, up to twice width, and a softer colour
// falloff towards the rim; a white colour paints nothing. Not synchronised: threads that share
// a canvas paint rows of their own (Artistic::StrokeBatch).
void StampBrush(int w, int h, float const* colour, float* canvas, float x, float y, float alpha,
                float width);

namespace Artistic {

// The radius of the dabs of a colour and width: darker colours paint larger dabs.
float dabRadius(float const* colour, float width);

// The pixels a dab of StampBrush may touch; empty when a last is below its first.
struct DabBox {
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
};
DabBox dabBox(int w, int h, float const* colour, float x, float y, float width);

// One dab worked out before it is painted, so that a caller can lock what it touches first.
// The box is empty when the dab would change nothing (strength 0, or no pixel inside).
struct Dab {
    DabBox box{0, -1, 0, -1};
    float r = 0.0f;
    float r2 = 0.0f;
    float strength = 0.0f;
};
Dab planDab(int w, int h, float const* colour, float x, float y, float alpha, float width);

// planDab for the dabs of one colour and width on one canvas, with what depends only on those
// worked out once.
class DabPlanner {
public:
    DabPlanner(int w, int h, float const* colour, float width);
    Dab plan(float x, float y, float alpha) const;
    float radius() const { return r_; }

private:
    int w_;
    int h_;
    double luma_;
    float r_;
};

// Paints a planned dab into the canvas of width w; StampBrush is planDab then paintDab. Only the
// rows of dab.box are painted, so a caller may paint a dab in several row bands.
void paintDab(int w, float const* colour, float* canvas, float x, float y, Dab const& dab);

// What paintDab does to the one pixel (px, py), whose B, G, R are pixel: the same arithmetic,
// to the last bit, whichever form paintDab takes. Nothing outside the dab's box and disc.
void paintDabPixel(float const* colour, float* pixel, int px, int py, float x, float y, Dab const& dab);

// Tests only: true paints with the form every x86-64 processor has, even where a wider one
// would be used, so that both forms can be checked on one machine.
void useBaselineBrushOnly(bool on);

} // namespace Artistic

} // namespace Pelqa
