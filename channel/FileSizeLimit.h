#pragma once
// Writing files under the process's limit on their size (RLIMIT_FSIZE, `ulimit -f`): what to tell
// a user when a file could not be made for it. The writes themselves hold the signal back
// (WriteSignalHold).

#include <string>

namespace Pelqa::VRPC {

// What limits the size of the files this process writes, for a message about a file that could
// not be made: "this process's file size limit of 102400000 bytes, set by ulimit -f"; empty when
// there is no such limit.
std::string fileSizeLimitText();

} // namespace Pelqa::VRPC
