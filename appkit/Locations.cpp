#include "appkit/Locations.h"

#include "appkit/ProductInfo.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace Pelqa {

namespace {

const char* const kKindNames[] = {
    "InstalledData", "UserData",    "CommonData",   "CommonDoc",    "Log",         "Binaries",
    "Help",          "Config",      "NN",           "Cache",        "Textures",    "Presets",
    "UserPresets",   "PelqaPresets", "FramePacks",  "PelqaActions", "UserActions", "Plugins",
};
constexpr int32_t kKindCount = int32_t(sizeof kKindNames / sizeof kKindNames[0]);

QString homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return QString::fromLocal8Bit(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return QString::fromLocal8Bit(entry->pw_dir);
    return QStringLiteral("/");
}

// An XDG base directory: the variable when it holds an absolute path (relative values
// are to be ignored), else its default under the home directory.
QString xdgDirectory(const char* variable, const char* defaultUnderHome)
{
    if (const char* value = std::getenv(variable); value && *value == '/')
        return QDir::cleanPath(QString::fromLocal8Bit(value));
    return joinPath(homeDirectory(), QString::fromLatin1(defaultUnderHome));
}

// The folder of the running executable: the plug-in ships the child program with its data
// files beside it. Fixed for the life of the process, so it is read once.
QString installedDataDirectory()
{
    static std::once_flag once;
    static QString directory;
    std::call_once(once, [] {
        char buffer[4096];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length > 0)
            directory = QFileInfo(QString::fromLocal8Bit(buffer, int(length))).absolutePath();
        else
            directory = QDir::currentPath();
    });
    return directory;
}

// How the directory kinds map onto Linux:
//   user data      $XDG_DATA_HOME (~/.local/share) + "/PELQA/<product>"
//   common data    /usr/local/share/PELQA/<product>  (system-wide, installed by an admin)
//   installed data the executable's own folder
//   shared folder  /usr/local/share/PELQA             (documents and frame packs for all users)
//   logs           $XDG_DATA_HOME/PELQA/Logs, then /usr/local/share/PELQA/Logs, then the
//                  shared folder (the two system ones are only read, for LogRules.txt)
//   config         $XDG_CONFIG_HOME (~/.config), then /usr/local/share
const QString kSystemRoot = QStringLiteral("/usr/local/share");
const QString kMaker = QStringLiteral("PELQA");

QString userMakerDirectory()
{
    return joinPath(xdgDirectory("XDG_DATA_HOME", ".local/share"), kMaker);
}

QString userDataDirectory()
{
    return joinPath(userMakerDirectory(), QString::fromUtf8(productName));
}

QString commonDataDirectory()
{
    return joinPath(joinPath(kSystemRoot, kMaker), QString::fromUtf8(productName));
}

QString sharedDirectory()
{
    return joinPath(kSystemRoot, kMaker);
}

} // namespace

QString Locations::kindName(Kind kind)
{
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromLatin1(kKindNames[kind]);
}

QStringList Locations::dirs(Kind kind)
{
    const QString installed = installedDataDirectory();
    switch (kind) {
    case InstalledData:
    case Binaries:
    case NN:
    case Textures:
        return {installed};
    case UserData:
        return {userDataDirectory(), commonDataDirectory()};
    case CommonData:
        return {commonDataDirectory(), installed};
    case CommonDoc:
        return {sharedDirectory()};
    case Log:
        return {joinPath(userMakerDirectory(), QStringLiteral("Logs")),
                joinPath(sharedDirectory(), QStringLiteral("Logs")), sharedDirectory()};
    case Help:
        return {joinPath(installed, QStringLiteral("help"))};
    case Config:
        return {xdgDirectory("XDG_CONFIG_HOME", ".config"), kSystemRoot};
    case Cache:
        return {userDataDirectory() + QStringLiteral(".x64")};
    case Presets:
        return dirs(UserPresets) + dirs(PelqaPresets);
    case UserPresets:
        return {joinPath(userDataDirectory(), QStringLiteral("Presets")), userDataDirectory()};
    case PelqaPresets:
        return {joinPath(installed, QStringLiteral("Presets"))};
    case FramePacks:
        return {sharedDirectory(), installed};
    case PelqaActions:
        return {joinPath(installed, QStringLiteral("Presets/Actions"))};
    case UserActions:
        return {joinPath(userDataDirectory(), QStringLiteral("Actions"))};
    case Plugins:
        return {joinPath(installed, QStringLiteral("plugins"))};
    }
    throw std::runtime_error("Locations::dirs(" + kindName(kind).toStdString() +
                             "): unhandled value");
}

QString Locations::writable(Kind kind)
{
    if (kind == InstalledData || kind == Binaries)
        throw std::logic_error("Locations::writable(" + kindName(kind).toStdString() +
                               ") called; it's RO");
    const QString directory = dirs(kind).front();
    ensureDirExists(directory);
    return directory;
}

QString Locations::find(Kind kind, const QString& name)
{
    for (const QString& directory : dirs(kind)) {
        const QString path = joinPath(directory, name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString joinPath(const QString& directory, const QString& name)
{
    if (directory.isEmpty())
        return name;
    if (directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory + name;
    return directory + QLatin1Char('/') + name;
}

void ensureDirExists(const QString& path)
{
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
}

} // namespace Pelqa
