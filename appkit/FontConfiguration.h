#pragma once
// Qt's GUI programs learn the system's fonts through fontconfig, which reads the file that
// FONTCONFIG_FILE names to its end, whatever it is: /dev/zero fills the memory until the program
// is killed, and a FIFO that nobody writes holds the program for good, as it starts or as it
// closes. Such a configuration is refused, with its reason, before anything asks for a font.

#include <cstdint>
#include <string>

namespace Pelqa {

// A configuration file is a few kilobytes; anything near this is no configuration.
inline constexpr int64_t kLargestFontConfigurationBytes = int64_t(4) << 20;

// Why the font configuration named by these values of FONTCONFIG_FILE, FONTCONFIG_PATH and HOME
// cannot be read, or "" when it can, or when fontconfig is left to choose its own. The file is
// found as fontconfig finds it (a name starting with ~/ in home, a relative name in the folders
// of FONTCONFIG_PATH, then in /etc/fonts) and is looked at without being opened.
std::string fontConfigurationProblem(const char* file, const char* path, const char* home);

// The same for this process's environment.
std::string fontConfigurationProblem();

} // namespace Pelqa
