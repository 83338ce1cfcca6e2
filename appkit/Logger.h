#pragma once
// The child program's application log: Qt's message functions and logging categories end
// up here. Every message that the rules let through becomes one line on the system log,
// on standard error and in the log file, whose top holds a header block describing the
// run. At process exit the file gets a shutdown line.
//
// Start-up, on the main thread and before other threads log:
//   Pelqa::setLogFilePath(path);  // optional; otherwise "PELQA.log" in the log directory
//   Pelqa::initLogger();          // later calls do nothing
//
// Rules ("category=level" or "prefix*=level", level debug/info/warning/critical/fatal)
// come from PELQA_LOG_RULES and from the [common] and [grafelvideo] sections of
// "LogRules.txt" in the log directories, on top of "*=critical" and "qt*=info" (under which
// Qt's per-repaint category stays at warning, see defaultLogRules). One run adds at most
// kMaxLogFileGrowth bytes to the log file.

#include <QLoggingCategory>
#include <QString>

namespace Pelqa {

// The category of the application library's own diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcKernel) // "lib.kernel"

// UTF-8 path of the log file; null or empty means no log file. Call before the first
// message after initLogger().
void setLogFilePath(const char* utf8Path);

// Reads the rules, installs the category filter, builds the header and installs the
// message handler. Runs once per process.
void initLogger();

// Writes one line as the message handler does, without asking the rules: for lines that a switch
// of their own has already selected (the engines' timing lines), which the default rules would
// drop.
void writeSelectedLine(QtMsgType type, const char* category, const QString& text);

// Installed into Qt by initLogger().
void categoryFilter(QLoggingCategory* category);
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

} // namespace Pelqa
