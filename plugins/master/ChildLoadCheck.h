#pragma once
// Why the dynamic loader refused to start a child program. The loader ends such a program with a
// line on standard error that the host's user never sees; the plug-in reads the program's files
// instead and says what is wrong in words a user can act on.
//
// The reading is bounded whatever the files hold: a few megabytes read and kept in all, a bounded
// number of files (the libraries the program needs, followed through their own needs, as the
// loader follows them), and never a wait on a file that is not a regular one.

#include <cstdint>
#include <string>

namespace Pelqa::VRPC {

// Whether the dynamic loader may have ended a program with this wait status before it ran: exit
// status 127 when a library is missing or cannot be used, 1 when a library lacks a symbol version
// the program needs (a C library older than the one it was built for), SIGBUS when a library is
// shorter than the parts of it the loader maps.
bool loaderMayHaveRefused(int waitStatus);

// What one diagnosis may read and keep, in bytes, and how many files it looks at.
constexpr uint64_t kLoadCheckBudget = 4 << 20;
constexpr int kLoadCheckMaxFiles = 256;

// The reason, read from the program and the libraries of its bundle (the folder "Libraries"
// beside the program's folder, where its run path points):
//   "needs glibc 2.36 or newer; this machine has 2.34"
//   "cannot find its libraries libfoo.so.1, libbar.so.2 in <folder>: install the plug-in again"
//   "cannot start: libfoo.so.1 in <folder> is damaged (file too short): install the plug-in again"
//   "is damaged (file too short): install the plug-in again" (the program itself)
// Empty when the files show none of these. machineGlibc is the running C library's version
// ("2.34"). bytesUsed, when given, receives what the diagnosis read and kept.
std::string loadFailureReason(const std::string& executable, const std::string& machineGlibc,
                              uint64_t* bytesUsed = nullptr);

// The version of the C library this process runs on.
std::string machineGlibcVersion();

} // namespace Pelqa::VRPC
