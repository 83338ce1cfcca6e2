#pragma once
// The files this process is still writing (a picture's bytes before they are renamed over its
// name) and the folders it made for them, kept so that a tool that ends early leaves neither a
// half written picture nor an empty folder of its own: on its time-out, on exit(), or in the
// handler of any signal whose default action ends the process (EndingSignals.h), after which the
// tool still ends by that signal. Removal runs in a signal handler: every file and folder is kept
// as the descriptor of its folder and a short name in a slot of a fixed table, ready for
// unlinkat, the one call it makes on each.
//
// A file or folder can be in the middle of being created on another thread when the tool ends.
// Removal closes the tables first, then waits for every creation under way: a creation that
// starts after it fails, and one that was under way is finished and removed, so none is made
// after removal.

#include <sys/types.h>

namespace Pelqa::PictureFiles {

// Creates name (a short name) in the open folder with O_EXCL and the permissions mode less the
// umask, kept for removal: its descriptor, and in slot what forgetUnfinished takes. -1 with errno
// on failure; ECANCELED once removeUnfinishedFiles has run, after awaitEndOnceRemoved.
int createUnfinished(int folder, const char* name, mode_t mode, int& slot);

// The file of slot has been renamed or removed by its writer. False when removal took it first
// (the tool is ending): the folder's descriptor is removal's to use until the process ends.
bool forgetUnfinished(int slot);

// Makes the folder name in the open folder parent (permissions 0777 less the umask), kept for
// removal, which takes it away again while it is empty and still the folder made here; folders
// made one inside another are removed deepest first, and a folder that was there (EEXIST) is
// never kept. 0, or -1 with errno as mkdirat; ECANCELED once removeUnfinishedFiles has run,
// after awaitEndOnceRemoved. Past the 32nd folder of a process, a folder is made but not kept
// (and the folders it is in, no longer empty, stay too).
int makeKeptFolder(int parent, const char* name);

// Removes every file of this process still kept, then every folder it made that is empty, and
// has later creations fail; for the ends that run no destructor (std::_Exit, a signal).
// Async-signal-safe; a second call, on any thread, returns once the first is done; a copy of the
// process made by fork() removes only its own.
void removeUnfinishedFiles() noexcept;

// For a writer whose file removal took or whose creation it refused: the tool is ending, and
// what the writer would report is no news. Waits for the end (a few seconds at most, for an end
// that never comes) once removal has run; returns at once otherwise.
void awaitEndOnceRemoved() noexcept;

// Handlers for every ending signal that keeps its default action: they remove the files, then
// end the process by the same signal (as it would have ended without them, with a core dump
// where its default dumps one); the same removal on exit(). A signal the tool ignores (SIGXFSZ,
// or one it was started with ignored: nohup) stays ignored, and a handler already there (a
// sanitizer's) stays in place. For a tool's main, once, after it chose what it ignores.
void removeUnfinishedFilesOnEnd();

} // namespace Pelqa::PictureFiles
