#pragma once
// Where the application library looks for its files and keeps them, by kind. Each kind has
// an ordered list of candidate directories: the first is the one to write into, and files
// are looked up in list order, so a user's copy wins over a system-wide one.
//
// All functions may be called from any thread.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Pelqa {

class Locations {
public:
    enum Kind : int32_t {
        InstalledData,
        UserData,
        CommonData,
        CommonDoc,
        Log,
        Binaries,
        Help,
        Config,
        NN,
        Cache,
        Textures,
        Presets,
        UserPresets,
        PelqaPresets,
        FramePacks,
        PelqaActions,
        UserActions,
        Plugins,
    };

    // The kind's directories in order of preference. Throws std::runtime_error for a value
    // outside the enumeration.
    static QStringList dirs(Kind kind);
    // The kind's first directory, created (with its parents) when missing. Throws
    // std::logic_error for the read-only kinds InstalledData and Binaries.
    static QString writable(Kind kind);
    // The first existing file or directory called `name` in the kind's directories, or an
    // empty text.
    static QString find(Kind kind, const QString& name);

    // The kind's name as it appears in error messages ("Log"); empty outside the enumeration.
    static QString kindName(Kind kind);
};

// "a/" + "x" and "a" + "x" give "a/x"; an empty directory gives the name alone.
QString joinPath(const QString& directory, const QString& name);
// Creates the directory and its missing parents. Failures are left for the caller to
// notice when it uses the directory.
void ensureDirExists(const QString& path);

} // namespace Pelqa
