#pragma once
// Who this plug-in is, to hosts and in messages.

#include "ProductVersion.h"

namespace Pelqa::OFX {

inline constexpr char kProductName[] = "PELQA Grafel Video Artistic";
// The product name without "PELQA ", as the host lists the effect.
inline constexpr char kProductLabel[] = "Grafel Video Artistic";
inline constexpr char kPluginIdentifier[] = "com.pelqa.grafelvideoartistic";
inline constexpr unsigned kVersionMajor = kProductVersionMajor;
inline constexpr unsigned kVersionMinor = kProductVersionMinor;
inline constexpr char kPluginGrouping[] = "PELQA";
// The child program, relative to the bundle's root.
inline constexpr char kChildInBundle[] = "Contents/Resources/GrafelVideoArtisticMain";

} // namespace Pelqa::OFX
