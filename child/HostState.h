#pragma once
// What the child remembers about its host between requests.

#include <cstdint>

namespace Pelqa::Child {

// The host kind as stored from M2S_ParamsSetup: 1 for 'FXTC', 2 for 'PrMr' (either byte
// order), 0 for everything else. Written by the receiver thread, read by render threads.
int32_t hostKind();
void setHostKind(int32_t kind);
// Maps the 32-bit value of M2S_ParamsSetup to a host kind.
int32_t hostKindFromSetupValue(uint32_t value);

} // namespace Pelqa::Child
