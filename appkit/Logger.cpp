#include "appkit/Logger.h"

#include "appkit/Locations.h"
#include "appkit/LogFile.h"
#include "appkit/LogLine.h"
#include "appkit/LogRules.h"
#include "appkit/SystemInfo.h"
#include "appkit/ProductInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QSysInfo>

#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace Pelqa {

Q_LOGGING_CATEGORY(lcKernel, "lib.kernel")

namespace {

const std::string kStars(40, '*');

struct LoggerState {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    LogRules rules = defaultLogRules();
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    std::string path;
    bool pathSet = false;
    std::string header;
    std::string pidPrefix;
    long mainThread = 0;
    bool fileTried = false;
    int fd = -1;
    size_t fileGrowth = 0; // bytes of lines this run has written to the file
    bool fileFull = false; // kMaxLogFileGrowth reached: lines no longer go to the file
};

// Never destroyed: threads that outlive main() (detached render threads) may still log
// while static objects are being torn down.
LoggerState& state()
{
    static LoggerState* const instance = new LoggerState;
    return *instance;
}

// A spin lock rather than a mutex: it is also taken from the exit handler, when a
// mutex object could already be gone.
class SpinGuard {
public:
    explicit SpinGuard(std::atomic_flag& flag) : m_flag(flag)
    {
        while (m_flag.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~SpinGuard() { m_flag.clear(std::memory_order_release); }

private:
    std::atomic_flag& m_flag;
};

long currentThreadId()
{
    return long(::syscall(SYS_gettid));
}

std::string hex(long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lx", value);
    return text;
}

void writeToStderr(const std::string& text)
{
    writeAllToFile(STDERR_FILENO, text.data(), text.size());
}

int syslogPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LOG_DEBUG;
    case QtInfoMsg: return LOG_INFO;
    case QtWarningMsg: return LOG_WARNING;
    case QtCriticalMsg: return LOG_ERR;
    case QtFatalMsg: return LOG_CRIT;
    }
    return LOG_NOTICE;
}

std::string executablePath()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0)
        return std::string(buffer, size_t(length));
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath().toStdString();
    return std::string();
}

std::string applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? std::string(PELQA_PRODUCT_VERSION) : version.toStdString();
}

std::string buildHeader(const LogRules& rules, long mainThread)
{
    const CpuFacts cpu = readCpuFacts();
    std::string header = kStars;
    header += "\nStarted  : " +
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    header += "\nProcess  : " + executablePath();
    header += "\nVersion  : " + applicationVersion() + " / " + fullVersionString;
    header += "\nOS       : " + QSysInfo::prettyProductName().toStdString();
    header += "\nCPU      : " + cpu.brand;
    if (!cpu.features.empty())
        header += " Features: " + cpu.features;
    header += "\nPID      : " + std::to_string(::getpid());
    header += "\nThread ID: " + hex(mainThread) + " - main";
    header += "\n" + kStars + "\nActive Log Rules:\n";
    header += describeLogRules(rules).toStdString();
    header += kStars + "\n";
    return header;
}

// Caller holds the spin lock.
void openFile(LoggerState& s)
{
    s.fileTried = true;
    if (!s.pathSet) {
        s.path = joinPath(Locations::writable(Locations::Log), QStringLiteral("PELQA.log")).toStdString();
        s.pathSet = true;
    }
    const OpenedLogFile opened = openLogFile(s.path, std::time(nullptr));
    if (opened.fd < 0) {
        std::string notice = "*** initLogFile() FAILED: can't open " + s.path;
        if (!s.path.empty())
            notice += ": " + opened.failure;
        ::syslog(LOG_USER | LOG_ERR, "%s", notice.c_str());
        writeToStderr(notice + "\n");
        return;
    }
    s.fd = opened.fd;
    if (opened.continued)
        writeAllToFile(s.fd, "\n\n\n", 3);
    writeAllToFile(s.fd, s.header.data(), s.header.size());
}

// Caller holds the spin lock. Writes the line to the file while the run stays within
// kMaxLogFileGrowth; the line that would pass it is replaced by one notice, on all three outputs.
void appendToFile(LoggerState& s, const std::string& formatted, LogLineContext line)
{
    if (s.fd < 0 || s.fileFull)
        return;
    if (formatted.size() <= kMaxLogFileGrowth - s.fileGrowth) {
        writeAllToFile(s.fd, formatted.data(), formatted.size());
        s.fileGrowth += formatted.size();
        return;
    }
    s.fileFull = true;
    line.type = QtWarningMsg;
    line.category = "default";
    line.file = nullptr;
    line.function = nullptr;
    const std::string notice = formatLogLine(
        line, QStringLiteral("*** This run has written its limit of %1 MB to the log file: later "
                             "lines go to standard error and the system log only ***")
                  .arg(kMaxLogFileGrowth >> 20));
    ::syslog(LOG_USER | LOG_WARNING, "%s", notice.c_str());
    writeToStderr(notice);
    writeAllToFile(s.fd, notice.data(), notice.size());
}

// Registered when the program is loaded, so it runs at exit after main() has returned.
struct ShutdownLine {
    ~ShutdownLine()
    {
        LoggerState& s = state();
        SpinGuard guard(s.busy);
        if (s.fd < 0)
            return;
        const std::string line = s.pidPrefix + "*** Logger shutdown ***\n";
        writeAllToFile(s.fd, line.data(), line.size());
        ::close(s.fd);
        s.fd = -1;
    }
} g_shutdownLine;

} // namespace

void setLogFilePath(const char* utf8Path)
{
    LoggerState& s = state();
    SpinGuard guard(s.busy);
    s.path = utf8Path ? utf8Path : "";
    s.pathSet = true;
}

void initLogger()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoggerState& s = state();
        QString errors;
        const QString environment = QString::fromUtf8(qgetenv("PELQA_LOG_RULES"));
        const QString applicationSection =
            QString::fromUtf8(productName).remove(QLatin1Char(' ')).toLower();
        const LogRulesFileText fileRules = readLogRulesFile(
            Locations::find(Locations::Log, QStringLiteral("LogRules.txt")), applicationSection,
            errors);
        s.rules = compileLogRules(environment, fileRules, errors);
        s.previousFilter = QLoggingCategory::installFilter(categoryFilter);

        const long mainThread = currentThreadId();
        std::string header = buildHeader(s.rules, mainThread);
        {
            SpinGuard guard(s.busy);
            s.mainThread = mainThread;
            s.pidPrefix = "[" + std::to_string(::getpid()) + "] ";
            s.header = std::move(header);
        }
        qInstallMessageHandler(messageHandler);
        if (!errors.isEmpty())
            qCritical() << "Errors during Logger initialization:" << errors;
    });
}

void categoryFilter(QLoggingCategory* category)
{
    LoggerState& s = state();
    if (!applyLogRules(s.rules, category) && s.previousFilter)
        s.previousFilter(category);
}

void writeSelectedLine(QtMsgType type, const char* category, const QString& text)
{
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    messageHandler(type, context, text);
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Something inside the handler (a Qt call while opening the file) may log itself;
    // the lock is already ours, so that message goes to standard error alone.
    static thread_local bool inside = false;
    if (inside) {
        writeToStderr(text.toStdString() + "\n");
        return;
    }
    inside = true;
    LoggerState& s = state();
    // Qt calls this from anywhere, including destructors: nothing may leave it.
    try {
        SpinGuard guard(s.busy);
        if (!s.fileTried)
            openFile(s);

        const std::time_t now = std::time(nullptr);
        std::tm local {};
        ::localtime_r(&now, &local);
        char clock[16];
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
        const long thread = currentThreadId();
        const std::string threadText = thread == s.mainThread ? std::string("main") : hex(thread);

        LogLineContext line;
        line.pidPrefix = s.pidPrefix;
        line.clock = clock;
        line.thread = threadText;
        line.type = type;
        line.category = context.category;
        line.file = context.file;
        line.line = context.line;
        line.function = context.function;
        const std::string formatted = formatLogLine(line, text);

        ::syslog(LOG_USER | syslogPriority(type), "%s", formatted.c_str());
        writeToStderr(formatted);
        appendToFile(s, formatted, line);
    } catch (...) {
        writeToStderr("*** Logger: a message could not be written\n");
    }
    inside = false;
}

} // namespace Pelqa
