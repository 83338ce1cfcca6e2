#include "channel/RpcLog.h"

#include "channel/StandardError.h"
#include "channel/WriteSignalHold.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PELQA_PRODUCT_NAME
#define PELQA_PRODUCT_NAME "Grafel Video"
#endif
#ifndef PELQA_PRODUCT_VERSION
#define PELQA_PRODUCT_VERSION "0"
#endif

namespace Pelqa::VRPC {
namespace {

constexpr size_t kPathMax = 2048;
constexpr size_t kLineMax = 4096;  // line incl. terminating zero
constexpr char kNoPathNotice[] = "!!! Log file for thunk is not set !!!\n";

// Settings are written at start-up but may be read by any thread at any time.
std::mutex& settingsMutex()
{
    static std::mutex m;
    return m;
}
std::string& logPath()
{
    static std::string p;
    return p;
}
std::string& productName()
{
    static std::string s = PELQA_PRODUCT_NAME;
    return s;
}
std::string& productVersion()
{
    static std::string s = PELQA_PRODUCT_VERSION;
    return s;
}
UserAlertHook& alertHook()
{
    static UserAlertHook h;
    return h;
}
std::atomic<char> sideLetter{'S'};

// The trace log may be a file at the host's file size limit: a line that does not fit is lost
// with EFBIG instead of ending the host with SIGXFSZ. Standard error has its own writer.
ssize_t writeOnce(int fd, const char* text, size_t len)
{
    const WriteSignalHold hold;
    return ::write(fd, text, len);
}

// A log that cannot be written loses its lines. Standard error says so once per log path and
// process, so that whoever looks for the log learns where it could not be written and why,
// without a notice for every lost line; the side letter tells the plug-in's notice from the
// child's, since both append to the same trace log.
void reportUnwritable(const std::string& path, const char* why)
{
    struct Reported {
        std::mutex mutex;
        std::string path;
    };
    // Never destroyed: detached threads may still log while the process exits.
    static Reported* const reported = new Reported;
    {
        std::lock_guard lock(reported->mutex);
        if (reported->path == path)
            return;
        reported->path = path;
    }
    const std::string notice = std::string("!!! [") + logSide() + "] Cannot write the log file " + path + ": " + why +
                               "; its lines are lost !!!\n";
    writeStandardError(notice);
}

// One open, one write, one close per line: O_APPEND makes the single write land whole at the
// end even when the other process or other threads append at the same moment.
void emit(const char* text, size_t len)
{
    std::string path = thunkLogPath();
    if (path.empty()) {
        writeStandardError(kNoPathNotice);
        return;
    }
    // The path comes from the command line or the environment: a link planted there must not
    // redirect our lines into another file, and a FIFO must not block the thread that logs.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        reportUnwritable(path, std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reportUnwritable(path, "not a regular file");
    } else if (errno = 0; writeOnce(fd, text, len) != ssize_t(len)) {
        // A log grown to the process's file size limit loses the line, not the process.
        reportUnwritable(path, errno != 0 ? std::strerror(errno) : "written only in part");
    }
    ::close(fd);
}

// Formats prefix + text into at most kLineMax - 1 characters.
size_t formatLine(char* out, size_t cap, const char* prefix, const char* format, va_list args)
{
    int p = std::snprintf(out, cap, "%s", prefix);
    size_t used = p < 0 ? 0 : std::min(size_t(p), cap - 1);
    int n = std::vsnprintf(out + used, cap - used, format, args);
    if (n < 0)
        return used;
    return std::min(used + size_t(n), cap - 1);
}

bool traceOn()
{
    static const bool on = traceSwitchFromValue(std::getenv("PELQA_RPC_LOG"));
    return on;
}

} // namespace

bool traceSwitchFromValue(const char* value)
{
    if (!value)
        return false;
    char c = value[0];
    if (c == '0' || c == 'N' || c == 'n')
        return false;
    if ((c == 'O' || c == 'o') && (value[1] == 'F' || value[1] == 'f'))
        return false;
    return true;
}

void setThunkLogPath(const std::string& path)
{
    std::lock_guard lock(settingsMutex());
    logPath() = path.substr(0, kPathMax - 1);
}

std::string thunkLogPath()
{
    std::lock_guard lock(settingsMutex());
    return logPath();
}

void setLogSide(char side) { sideLetter.store(side, std::memory_order_relaxed); }
char logSide() { return sideLetter.load(std::memory_order_relaxed); }

void setProductInfo(const std::string& executableName, const std::string& version)
{
    std::lock_guard lock(settingsMutex());
    productName() = executableName;
    productVersion() = version;
}

std::string productInfoHeader()
{
    std::lock_guard lock(settingsMutex());
    // The header names the master side in every process; readers of the log rely on it.
    return "[M] Product: \t" + productName() + "\nVersion: \t\t" + productVersion() + "\n";
}

void setUserAlertHook(UserAlertHook hook)
{
    std::lock_guard lock(settingsMutex());
    alertHook() = std::move(hook);
}

void showStringToUser(const std::string& text)
{
    rpcTrace("Show string to user: %s\n", text.c_str());
    std::string shown = "VRPC Error: " + text + "\n";
    writeStandardError(shown);
    UserAlertHook hook;
    {
        std::lock_guard lock(settingsMutex());
        hook = alertHook();
    }
    if (hook) {
        try {
            hook(text);
        } catch (...) {
            // The alert is reported from arbitrary threads; a failing hook must not end them.
        }
    }
}

void rpcTrace(const char* format, ...)
{
    if (!traceOn())
        return;
    char prefix[8] = {'[', logSide(), ']', ':', ' ', 0};
    char line[kLineMax];
    va_list args;
    va_start(args, format);
    size_t len = formatLine(line, sizeof line, prefix, format, args);
    va_end(args);
    emit(line, len);
}

void rpcLog(const char* format, ...)
{
    char prefix[8] = {'[', logSide(), ']', ':', ' ', 0};
    char line[kLineMax];
    va_list args;
    va_start(args, format);
    size_t len = formatLine(line, sizeof line, prefix, format, args);
    va_end(args);
    emit(line, len);
}

void rpcError(const char* format, ...)
{
    std::string header = productInfoHeader() + "\n";
    // 4,093 characters of header and text, then the final newline.
    char entry[kLineMax - 2];
    va_list args;
    va_start(args, format);
    size_t len = formatLine(entry, sizeof entry, header.c_str(), format, args);
    va_end(args);
    std::string text(entry, len);
    text += '\n';
    emit(text.data(), text.size());
    text.pop_back();
    showStringToUser(text);
}

} // namespace Pelqa::VRPC
