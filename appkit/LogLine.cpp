/*
 * Turns one log record into a single UTF-8 line ending in a newline. levelTag supplies the level
 * and also opens the category's bracket. A bracket with file, line and function follows only for
 * critical and fatal records that name one of them, and the message comes last.
 */
#include "appkit/LogLine.h"

namespace Pelqa {

namespace {

std::string levelTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "[dbg] [";
    case QtWarningMsg: return "[wrn] [";
    case QtCriticalMsg: return "[crt] [";
    case QtFatalMsg: return "[fatal] [";
    case QtInfoMsg: return "[inf] [";
    }
    // A type outside the enumeration shows its number: 7 gives "[#7] [".
    return "[#" + std::to_string(int(type)) + "] [";
}

} // namespace

std::string formatLogLine(const LogLineContext& context, const QString& text)
{
    const QByteArray message = text.toUtf8();
    std::string line;
    line.reserve(64 + size_t(message.size()));
    line += context.pidPrefix;
    line += '[';
    line += context.clock;
    line += "] [";
    line += context.thread;
    line += "] ";
    line += levelTag(context.type);
    // A null category leaves empty brackets, "[] ".
    line += context.category ? context.category : "";
    line += "] ";
    const bool hasFile = context.file && *context.file;
    const bool hasFunction = context.function && *context.function;
    if ((context.type == QtCriticalMsg || context.type == QtFatalMsg) && (hasFile || hasFunction)) {
        line += '[';
        if (hasFile) {
            line += context.file;
            line += ':';
            line += std::to_string(context.line);
        }
        // The space comes only between "file:line" and a function name, never alone.
        if (hasFile && hasFunction)
            line += ' ';
        if (hasFunction)
            line += context.function;
        line += "] ";
    }
    line.append(message.constData(), size_t(message.size()));
    // A message that already ends in a newline gets no second one.
    if (line.empty() || line.back() != '\n')
        line += '\n';
    return line;
}

} // namespace Pelqa
