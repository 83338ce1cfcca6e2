#pragma once
// Opening the application log file. A log that was written within the last day is
// continued (after three empty lines), an older one is started afresh. The file is opened
// without following a symbolic link and only when it is a regular file, and it is created
// without write permission for others: the log path comes from the command line and sits
// in a directory another user may be able to write to.

#include <ctime>
#include <string>

namespace Pelqa {

struct OpenedLogFile {
    int fd = -1;            // -1 when the file could not be opened
    bool continued = false; // an existing recent log is appended to
};

// `now` is the current time (a parameter so that the age rule can be tested).
OpenedLogFile openLogFile(const std::string& path, std::time_t now);

// Writes all of the text, retrying after interruptions; false when the write failed.
bool writeAllToFile(int fd, const char* data, size_t size);

} // namespace Pelqa
