#pragma once
// Product constants shown by the About box and written into the application log header.

namespace Pelqa {

inline constexpr const char* productName = "Grafel Video";
inline constexpr const char* fullVersionString = "6.0.408.24943 plugin (64bit)";

} // namespace Pelqa
