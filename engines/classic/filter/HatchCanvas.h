#pragma once
// The tone target of the hatching: white where the grey image is light and flat, dark where it
// is dark or holds detail.

namespace Pelqa {

// The narrow and the wide Gaussian widths of the classic hatching's edge kernels.
struct HatchKernelWidths {
    float narrow;
    float wide;
};
HatchKernelWidths hatchKernelWidths(float edgesThickness, float scale);

// Turns image (w x h, grey 0..255) in place into the tone target (0..255): the ratio of a
// narrow to a wide Gaussian blur of the image passes a soft threshold at centre c, lo below
// and hi above it. scratch1 and scratch2 are planes of w x h floats. Rows are spread over the
// engines' workers. Leaves the image alone when the narrow width exceeds the wide one (or
// either is not a number).
void MakeCanvas(float narrow, float wide, float c, float lo, float hi, int w, int h,
                float* image, float* scratch1, float* scratch2);

// The soft threshold's constants used by the filter.
inline constexpr float kCanvasCentre = 0.97545898f;
inline constexpr float kCanvasBelow = 0.000176f;
inline constexpr float kCanvasAbove = 0.00011f;

} // namespace Pelqa
