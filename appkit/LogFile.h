#pragma once
// Opening the application log file. A log that was written within the last day is
// continued (after three empty lines), an older one is started afresh. The file is opened
// without following a symbolic link and only when it is a regular file, and it is created
// without write permission for others: the log path comes from the command line and sits
// in a directory another user may be able to write to.

#include <cstddef>
#include <ctime>
#include <string>

namespace Pelqa {

// What one run may add to its log file, in bytes (the header block aside). A flood of lines (a
// category that writes one per repaint, asked for by a rule) stops there instead of filling the
// disk; the logger then writes one line saying so, and later lines go to standard error and the
// system log only.
inline constexpr size_t kMaxLogFileGrowth = size_t(4) << 20;

struct OpenedLogFile {
    int fd = -1;            // -1 when the file could not be opened
    bool continued = false; // an existing recent log is appended to
    std::string failure;    // why a path could not be opened, when fd is -1
};

// `now` is the current time (a parameter so that the age rule can be tested).
OpenedLogFile openLogFile(const std::string& path, std::time_t now);

// Writes all of the text, retrying after interruptions; false when the write failed.
bool writeAllToFile(int fd, const char* data, size_t size);

} // namespace Pelqa
