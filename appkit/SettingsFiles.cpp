/*
 * Keeps the settings store away from files whose whole, blocking read at start could hang or flood
 * it. settingsFileReadable judges one path by stat alone, without opening it; folderFilesReadable
 * applies that to the application file and then the organisation file of one scope's folder, and
 * reports the first bad one. avoidUnreadableSettingsFiles runs that check on the user and system
 * folders. For a failing scope it points both formats at a path under /dev/null, so later
 * QSettings objects of that scope find nothing and fail to write. It only has effect before the
 * first QSettings object exists.
 */
#include "appkit/SettingsFiles.h"

#include "appkit/Logger.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace Pelqa {

namespace {

// Under /dev/null nothing can ever be made: reads find no file, writes fail at once.
const QString kNowhere = QStringLiteral("/dev/null/pelqa-settings");

// The two files QSettings reads in one scope's folder, the application's and the organisation's.
bool folderFilesReadable(const QString& folder, const QString& organisation, const QString& application)
{
    // The application file is checked before the organisation file; the loop stops at the first
    // bad one, so each scope reports at most one file.
    for (const QString& path : {folder + QLatin1Char('/') + organisation + QLatin1Char('/') + application +
                                    QStringLiteral(".conf"),
                                folder + QLatin1Char('/') + organisation + QStringLiteral(".conf")}) {
        if (!settingsFileReadable(path)) {
            qCCritical(lcKernel, "The settings file \"%s\" is not a regular file of at most %lld bytes; "
                                 "it is ignored and settings are not stored there\n",
                       qUtf8Printable(path), static_cast<long long>(kMaxSettingsFileBytes));
            return false;
        }
    }
    return true;
}

} // namespace

bool settingsFileReadable(const QString& path)
{
    struct stat st {};
    // Any failure of stat, not only absence, lets the path pass.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true; // absent: nothing is read
    // stat follows symbolic links, so a link counts by its target. FIFOs, devices and directories
    // fail S_ISREG. The limit is inclusive: 1048576 bytes passes, 1048577 fails.
    return S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsFileBytes;
}

void avoidUnreadableSettingsFiles(const QString& organisation, const QString& application)
{
    const struct {
        QSettings::Scope scope;
        QString folder;
    } scopes[] = {
        {QSettings::UserScope, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)},
        {QSettings::SystemScope, QLibraryInfo::location(QLibraryInfo::SettingsPath)},
    };
    for (const auto& s : scopes) {
        // A scope whose folder location is empty is neither checked nor redirected.
        if (s.folder.isEmpty() || folderFilesReadable(s.folder, organisation, application))
            continue;
        // Both formats are redirected, so a later QSettings of this scope reads nothing here
        // whichever format it uses.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, s.scope, kNowhere);
    }
}

} // namespace Pelqa
