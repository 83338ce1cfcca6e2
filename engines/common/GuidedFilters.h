#pragma once
// Edge-preserving smoothers of the guided-filter kind.

namespace Pelqa {

// Smooths an interleaved B, G, R image (values 0..1) guided by its own grey, with the
// regularisation epsRoot^2; the result is clamped to 0..1. dst may equal src.
// scratch1 holds 3 planes of w*h floats, scratch2 and scratch3 one plane each; scratch4 and
// scratch5 are not used (products are formed on the fly) and may be null.
void FastSmartBluring(int w, int h, int radius, float epsRoot, float* src, float* dst,
                      float* scratch1, float* scratch2, float* scratch3, float* scratch4,
                      float* scratch5);

// Smooths one plane (values 0..255) guided by itself, with the regularisation epsRoot^2; the
// result is on the 0..255 scale. src is divided by 255 in place (callers rely on it).
// When the radius is not below both sides or the regularisation is 0, dst receives the
// input unchanged. dst may equal src. t1, t2: one plane of w*h floats each; t3 is not used
// (squares are formed on the fly) and may be null.
void FastSmartBluringMono(int w, int h, int radius, float epsRoot, float* src, float* dst,
                          float* t1, float* t2, float* t3);

} // namespace Pelqa
