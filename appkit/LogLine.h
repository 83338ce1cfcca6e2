#pragma once
// The layout of one application log line:
//   [pid] [hh:mm:ss] [thread] [lvl] [category] [file:line function] text
// The file bracket appears only for critical and fatal messages that name a file or a
// function.

#include <QString>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace Pelqa {

struct LogLineContext {
    std::string_view pidPrefix; // "[1234] ", empty before the logger is initialised
    std::string_view clock;     // local time, "hh:mm:ss"
    std::string_view thread;    // "main" or the thread id in hexadecimal
    QtMsgType type = QtDebugMsg;
    const char* category = nullptr;
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
};

std::string formatLogLine(const LogLineContext& context, const QString& text);

} // namespace Pelqa
