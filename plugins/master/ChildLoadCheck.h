#pragma once
// Why the dynamic loader refused to start a child program. The loader ends such a program with a
// line on standard error that the host's user never sees; the plug-in reads the program's files
// instead and says what is wrong in words a user can act on.

#include <string>

namespace Pelqa::VRPC {

// Whether the dynamic loader may have ended a program with this exit status before it ran: 127
// when a library is missing, 1 when a library lacks a symbol version the program needs (a C
// library older than the one it was built for).
constexpr bool loaderMayHaveRefused(int exitStatus)
{
    return exitStatus == 127 || exitStatus == 1;
}

// The reason, read from the program and the libraries of its bundle (the folder "Libraries"
// beside the program's folder, where its run path points):
//   "needs glibc 2.36 or newer; this machine has 2.34"
//   "cannot find its libraries libfoo.so.1, libbar.so.2 in <folder>: install the plug-in again"
// Empty when the files show neither. machineGlibc is the running C library's version ("2.34").
std::string loadFailureReason(const std::string& executable, const std::string& machineGlibc);

// The version of the C library this process runs on.
std::string machineGlibcVersion();

} // namespace Pelqa::VRPC
