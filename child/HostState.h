#pragma once
// What the child remembers about its host between requests, and the frame size classes that
// presets are chosen by.

#include <cstdint>

namespace Pelqa::Child {

// The host kind as stored from M2S_ParamsSetup: 1 for 'FXTC', 2 for 'PrMr' (either byte
// order), 0 for everything else. Written by the receiver thread, read by render threads.
int32_t hostKind();
void setHostKind(int32_t kind);
// Maps the 32-bit value of M2S_ParamsSetup to a host kind.
int32_t hostKindFromSetupValue(uint32_t value);

// Size class of a frame by its longer side; presets keep one variant per class.
enum ResolutionClass : int32_t {
    Resolution4K = 0, // longer side 2048 or more
    ResolutionHD = 1, // 1280 to 2047
    ResolutionSD = 2, // below 1280
};
ResolutionClass resolutionClass(int32_t width, int32_t height);

} // namespace Pelqa::Child
