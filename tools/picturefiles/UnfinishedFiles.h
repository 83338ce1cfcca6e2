#pragma once
// The files this process is still writing (a picture's bytes before they are renamed over its
// name), kept so that a tool that ends before they are renamed removes them: on its time-out, on
// exit(), or in the handler of SIGTERM, SIGINT or SIGHUP, after which the tool still ends by that
// signal. Removal runs in a signal handler: every file is kept as the descriptor of its folder
// and a short name in a slot of a fixed table, ready for unlinkat, the one call it makes.
//
// A file can be in the middle of being created on another thread when the tool ends. Removal
// closes the table first, then waits for every creation under way: a creation that starts after
// it fails, and one that was under way is finished and removed, so none is made after removal.

#include <sys/types.h>

namespace Pelqa::PictureFiles {

// Creates name (a short name) in the open folder with O_EXCL and the permissions mode less the
// umask, kept for removal: its descriptor, and in slot what forgetUnfinished takes. -1 with errno
// on failure; ECANCELED once removeUnfinishedFiles has run.
int createUnfinished(int folder, const char* name, mode_t mode, int& slot);

// The file of slot has been renamed or removed by its writer. False when removal took it first
// (the tool is ending): the folder's descriptor is removal's to use until the process ends.
bool forgetUnfinished(int slot);

// Removes every file of this process still kept and has later creations fail; for the ends that
// run no destructor (std::_Exit, a signal). Async-signal-safe; a second call, on any thread,
// returns once the first has removed them; a copy of the process made by fork() removes only its
// own files.
void removeUnfinishedFiles() noexcept;

// Handlers for SIGTERM, SIGINT and SIGHUP that remove the files, then end the process by the same
// signal (as it would have ended without them); the same removal on exit(). A signal the tool was
// started with ignored (nohup, a shell's background job) stays ignored. For a tool's main, once.
void removeUnfinishedFilesOnEnd();

} // namespace Pelqa::PictureFiles
