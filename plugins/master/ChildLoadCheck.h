#pragma once
// Why a child program cannot start. The loader ends a program it refuses with a line on standard
// error that the host's user never sees, a damaged file ends it with a signal or keeps it from
// answering at all; the plug-in reads the bundle's files instead and says what is wrong, and with
// which file, in words a user can act on.
//
// The reading is bounded whatever the files hold: a few megabytes read and kept for the programs'
// and libraries' headers and tables (the libraries the program needs, followed through their own
// needs, as the loader follows them, a bounded number of files), the contents of the files a
// packaged bundle lists (plugins/master/BundleManifest.h) up to a fixed total in all, and never a
// wait on a file that is not a regular one.

#include <cstdint>
#include <string>

namespace Pelqa::VRPC {

// What one diagnosis may read and keep, in bytes, and how many files it looks at.
constexpr uint64_t kLoadCheckBudget = 4 << 20;
constexpr int kLoadCheckMaxFiles = 256;
// What one diagnosis may read of the listed files' contents: a packaged bundle holds about 80 MB.
constexpr uint64_t kManifestReadLimit = uint64_t(256) << 20;

// What the program's folder entries show, cheap enough for every start (no file's contents are
// read): the program a folder, not a regular file, not executable or behind a loop of links; and in
// a packaged bundle, a file of its list missing (named, whatever the machine has: the loader would
// take the machine's copy), a folder of the bundle gone or replaced by a file, a file not a regular
// one or of another size than installed, or the list itself damaged:
//   "<program> is not executable: install the plug-in again"
//   "cannot find its library libQt5Widgets.so.5 in <bundle>/Contents/Libraries: install the plug-in again"
//   "cannot find its folder <bundle>/Contents/Libraries: install the plug-in again"
//   "cannot start: libfoo.so.1 in <folder> is damaged (not a regular file): install the plug-in again"
// Empty when nothing is wrong, and when the program does not exist (its start says so itself).
std::string bundleProblem(const std::string& executable);

// Why a start failed, whichever way it failed (the program not started, ended or killed before its
// handshake, or silent): bundleProblem, then loadFailureReason, then, in a packaged bundle, the
// listed files' contents against their CRCs ("... is damaged (changed since it was installed)").
// Empty when none of these shows anything.
std::string startFailureReason(const std::string& executable, const std::string& machineGlibc);

// The reason, read from the program and the libraries of its bundle (the folder "Libraries"
// beside the program's folder, where its run path points):
//   "needs glibc 2.36 or newer; this machine has 2.34"
//   "cannot find its libraries libfoo.so.1, libbar.so.2 in <folder>: install the plug-in again"
//   "cannot start: libfoo.so.1 in <folder> is damaged (file too short): install the plug-in again"
//   "<program> is damaged (file too short): install the plug-in again"
//   "<program> asks for the loader <path>, which this machine does not have: install the plug-in again"
// Empty when the files show none of these. machineGlibc is the running C library's version
// ("2.34"). bytesUsed, when given, receives what the diagnosis read and kept.
std::string loadFailureReason(const std::string& executable, const std::string& machineGlibc,
                              uint64_t* bytesUsed = nullptr);

// The version of the C library this process runs on.
std::string machineGlibcVersion();

} // namespace Pelqa::VRPC
