#pragma once
// The one way code that runs inside a host writes to standard error. The descriptor is the
// host's: a pipe whose reader may have gone, or a file at the host's file size limit; a write
// there must lose the text, never end the host by SIGPIPE or SIGXFSZ (see WriteSignalHold.h).
// A check run by ctest (cmake/CheckStandardErrorWrites.cmake) keeps every other write away from
// standard error and standard output on the plug-in side.

#include <string_view>

namespace Pelqa::VRPC {

// Writes the whole text to standard error, with the write signals held; what cannot be written
// is dropped. Safe from any thread; one write call per text as far as the descriptor takes it,
// so that lines of several threads do not interleave.
void writeStandardError(std::string_view text);

} // namespace Pelqa::VRPC
