#pragma once
// The settings store reads its files whole, with a blocking open, as soon as a QSettings object is
// made. A FIFO, a device or a huge file at one of those names (made by mistake, or by anything
// that runs as the user) would hold the program at its start, past the plug-in's handshake.

#include <QString>

namespace Pelqa {

// The largest settings file read; ours hold a few keys.
inline constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// Whether a file at this path may be read as settings: absent, or a regular file no larger than
// kMaxSettingsFileBytes.
bool settingsFileReadable(const QString& path);

// Checks the files that QSettings(organisation, application) reads in the default places of the
// user and the system scope. For a scope with a file that is not readable it reports the file
// (critical, category "lib.kernel") and points the scope at a place that cannot exist, so that
// the program starts with defaults for it and stores nothing there. Call before the first
// QSettings of the process; later calls only repeat the check.
void avoidUnreadableSettingsFiles(const QString& organisation, const QString& application);

} // namespace Pelqa
