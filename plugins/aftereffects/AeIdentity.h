#pragma once
// Who this plug-in is, to hosts, in logs and in messages.

namespace Pelqa::AE {

inline constexpr char kAppName[] = "GrafelVideoEsquisse";
inline constexpr char kBundleId[] = "com.pelqa.grafelvideoesquisse";
// The child program, relative to the bundle's root.
inline constexpr char kChildInBundle[] = "Contents/Resources/GrafelVideoEsquisseMain";
inline constexpr char kDisplayName[] = "PELQA Grafel Video Esquisse";
inline constexpr char kProductName[] = "Grafel Video";
inline constexpr char kProductVersion[] = "6.0.408.24943";

} // namespace Pelqa::AE
