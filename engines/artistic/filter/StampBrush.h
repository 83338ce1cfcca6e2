#pragma once
// The brush: one round dab of colour deposited into a canvas.

#include <algorithm>

namespace Pelqa::Artistic {

// One dab is one round spot of colour (B, G, R, 0..1) deposited into an interleaved B, G, R
// canvas: dark colours give larger dabs, up to twice the width, and a softer colour falloff
// towards the rim; a white colour paints nothing. Painting is not synchronised: threads that
// share a canvas paint rows of their own (StrokeBatch).

// The radius of the dabs of a colour and width: darker colours paint larger dabs.
float dabRadius(float const* colour, float width);

// How far from its centre a dab of radius r may change a pixel, as the stroke stages file dabs
// by rows and cells: r, and its box's rounding (boxLast reaches int(c + r + 1)), with a pixel to
// spare.
inline constexpr float kDabSpare = 2.0f;
// The same for the band painter's test of a dab centre against a band's rows: r, the box's extra
// row, and half a pixel for the rounding of c - r.
inline constexpr float kDabRowSlack = 1.5f;

// The pixels a dab may touch; empty when a last is below its first.
struct DabBox {
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
};

// One dab worked out before it is painted, so that a caller can paint it band by band.
// The box is empty when the dab would change nothing (strength 0, or no pixel inside).
struct Dab {
    DabBox box{0, -1, 0, -1};
    float r = 0.0f;
    float r2 = 0.0f;
    float strength = 0.0f;
};

// int(v) limited to lo..hi, without converting values that do not fit an int.
inline int truncClamped(float v, int lo, int hi)
{
    if (!(v > static_cast<float>(lo)))
        return lo;
    if (!(v < static_cast<float>(hi)))
        return hi;
    return static_cast<int>(v);
}

// A dab's box along one axis: max(0, int(c - r)) .. min(n - 1, int(c + r + 1)).
inline int boxFirst(float c, float r, int n)
{
    return std::max(0, truncClamped(c - r, -1, n));
}
inline int boxLast(float c, float r, int n)
{
    return std::min(n - 1, truncClamped(c + r + 1.0f, -1, n));
}

// The box of a dab of radius r at (x, y) on a w x h canvas; empty on an empty canvas or radius.
inline DabBox dabBoxOf(int w, int h, float r, float x, float y)
{
    if (w <= 0 || h <= 0 || !(r > 0.0f))
        return {0, -1, 0, -1};
    return {boxFirst(y, r, h), boxLast(y, r, h), boxFirst(x, r, w), boxLast(x, r, w)};
}

// Works out the dabs of one colour and width on a w x h canvas, with what depends only on those
// worked out once.
class DabPlanner {
public:
    DabPlanner(int w, int h, float const* colour, float width);
    float radius() const { return r_; }

    Dab plan(float x, float y, float alpha) const
    {
        Dab dab;
        dab.strength = static_cast<float>((1.0 - luma_) * alpha);
        // A dab of strength 0 (a white colour, the first dab of every stroke, which the taper
        // starts at 0) blends every pixel with itself: nothing to paint.
        if (dab.strength == 0.0f)
            return dab;
        dab.box = dabBoxOf(w_, h_, r_, x, y);
        dab.r = r_;
        dab.r2 = r_ * r_;
        return dab;
    }

private:
    int w_;
    int h_;
    double luma_;
    float r_;
};

// Paints a planned dab into the canvas of width w. Only the rows of dab.box are painted, so a
// caller may paint a dab in several row bands.
void paintDab(int w, float const* colour, float* canvas, float x, float y, Dab const& dab);

// What paintDab does to the one pixel (px, py), whose B, G, R are pixel: the same arithmetic,
// to the last bit, whichever form paintDab takes. Nothing outside the dab's box and disc.
void paintDabPixel(float const* colour, float* pixel, int px, int py, float x, float y, Dab const& dab);

// Tests only: true paints with the form every x86-64 processor has, even where a wider one
// would be used, so that both forms can be checked on one machine.
void useBaselineBrushOnly(bool on);

} // namespace Pelqa::Artistic
