#pragma once
// The image blocks the Draw filter prepares its planes with. They look like the shared blocks in
// engines/common but are not the same: the box mean clips its window instead of shrinking the
// radius, the gradient taps are normalised and reach further, and the bicubic rescale is the
// corner-aligned Keys kernel with a = -0.5. Planes are W x H floats, row-major (y * W + x);
// a colour image holds 4 floats per pixel: B, G, R and one that no block reads.
//
// Every block accepts any size of at least one element per side (0 elements do nothing), never
// reads outside its planes, spreads its passes over the worker pool, and may run on several
// threads at once on different planes.

#include <cstdint>

namespace Pelqa::Draw {

// dst = mean of src over the (2r+1) x (2r+1) window clipped to the plane (the divisor is the
// number of elements inside); r <= 0 copies. Constant cost per element for any r. src and dst
// must not overlap.
void s_BoxMean(int r, int W, int H, float const* src, float* dst);

// I = 0.299 R + 0.587 G + 0.114 B for N pixels of a colour image.
void s_GetIntensity(int64_t N, float const* colour, float* I);

// Guided filter of the three colour channels with the intensity as guide: box radius r,
// regularisation eps. out (a colour image; may be colour itself) receives the smoothed channels
// clamped to 0..1; the fourth float of its pixels is not written.
void s_SmartBluringImage(int W, int H, int r, float eps, float const* colour, float* out);

// CIE L*a*b* of N sRGB pixels (0..1) of a colour image, each divided by 100.
void s_transformRGBtoLAB(int64_t N, float const* colour, float* L, float* a, float* b);

// Gaussian-derivative gradient of src with normalised taps: gx, gy and their magnitude mag.
// Indices outside the plane read the nearest edge element.
void s_MakeGradientXY(float sigma, int W, int H, float const* src, float* gx, float* gy, float* mag);

// Corner-aligned bicubic rescale (Keys, a = -0.5) of src (srcW x srcH) into dst (dstW x dstH),
// the weights normalised by their sum. A single source row or column is repeated; a single
// destination row or column samples the middle of the source.
void s_BiCubicScaling(int srcW, int srcH, float const* src, int dstW, int dstH, float* dst);

// Where the edge strength E is at most k, replaces plane by a smooth fill relaxed from the
// strong edges around, on a 64 x 64 grid whatever the frame size.
void Spread(int W, int H, float k, float* plane, float const* E);

} // namespace Pelqa::Draw
