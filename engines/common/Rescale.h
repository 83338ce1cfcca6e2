#pragma once
// Resampling of interleaved images: T elements, C channels per pixel, rows top first, each
// row exactly width * C elements. Instances exist for <float, 3> and <float, 1>.
//
// rescaleBicubic is the entry point and picks the method: bicubic when neither side shrinks
// by 2 or more, block averaging for an exact integer reduction, area summing for any other
// reduction (so no source pixel is skipped), summing then bicubic when one side grows while
// the other shrinks by 2 or more.
//
// progress may be null. clamp limits every output value to 0..1. weightChannel m (0 <= m < C)
// makes channel m weight the others (premultiplied averaging); -1 averages plainly.
// A destination with a zero side is left alone; an empty source gives a zero destination.
// A cancel request ends the row loops early: unfinished rows keep what they held.

#include "engines/common/ProgressData.h"

#include <vector>

namespace Pelqa::DataStorage {

template <typename T, int C>
void rescaleBicubic(T* dst, int dw, int dh, T const* src, int sw, int sh,
                    ProgressData* progress, bool clamp, int weightChannel);

// Averages fx x fy blocks (the last ones clipped to the source). dst may be src.
template <typename T, int C>
void reduceBoxed(T* dst, int dw, int dh, T const* src, int sw, int sh, int fx, int fy,
                 ProgressData* progress);

// Averages by covered area; requires dw <= sw and dh <= sh. dst may be src.
template <typename T, int C>
void rescaleSumming(T* dst, int dw, int dh, T const* src, int sw, int sh,
                    ProgressData* progress, bool clamp, int weightChannel);

// Weights of the source indices base-1 .. base+2 for one destination index; edge is set
// when one of them lies outside 0..srcLen-1.
struct BicubicTap {
    float w[4];
    int base;
    bool edge;
};

// Keys cubic (a = -0.75) taps for every destination index, not renormalised.
void bicubicTaps(std::vector<BicubicTap>& taps, int srcLen, int dstLen);

extern template void rescaleBicubic<float, 3>(float*, int, int, float const*, int, int,
                                              ProgressData*, bool, int);
extern template void rescaleBicubic<float, 1>(float*, int, int, float const*, int, int,
                                              ProgressData*, bool, int);
extern template void reduceBoxed<float, 3>(float*, int, int, float const*, int, int, int, int,
                                           ProgressData*);
extern template void reduceBoxed<float, 1>(float*, int, int, float const*, int, int, int, int,
                                           ProgressData*);
extern template void rescaleSumming<float, 3>(float*, int, int, float const*, int, int,
                                              ProgressData*, bool, int);
extern template void rescaleSumming<float, 1>(float*, int, int, float const*, int, int,
                                              ProgressData*, bool, int);

} // namespace Pelqa::DataStorage
