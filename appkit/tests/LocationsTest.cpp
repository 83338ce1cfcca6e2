/*
 * Checks how Pelqa::Locations maps each location kind to an ordered list of Linux directories. The
 * ScratchHome fixture points HOME at a scratch directory and clears the XDG variables, so every
 * expected path is fixed. It also expands the placeholders <home> and <exe> in the expected lists;
 * <exe> becomes the directory of the running test binary. The tests cover the full mapping, the
 * XDG overrides, creation by writable() and its refusal for read-only kinds, the order in which
 * find() searches, and joinPath's handling of separators.
 */
#include "appkit/Locations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

using Pelqa::Locations;

namespace {

// Points HOME and the XDG variables at a scratch directory for one test.
class ScratchHome : public testing::Test {
protected:
    // Runs before each test body, ahead of any Locations call. If the temporary directory is
    // invalid, the fatal assertion stops the test before any variable is set.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.path() + "/home";
        // The home directory is only named here, not created; the writable() test relies on the
        // log folder not existing yet.
        setenv("HOME", m_home.toLocal8Bit().constData(), 1);
        // Cleared so the user directories fall back to their defaults under HOME; a value
        // inherited from the shell would change the first entry of several lists.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        // Resolves the running binary through /proc/self/exe; the kinds tied to the installed
        // program are expected to resolve to this directory.
        m_exeDir = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
    }

    // QString::replace changes every occurrence. For example "<exe>/help" becomes the test
    // binary's directory followed by /help.
    QString expand(QString text) const
    {
        return text.replace("<home>", m_home).replace("<exe>", m_exeDir);
    }

    // Deleted with its contents when the fixture is destroyed, so each test starts from an empty
    // home.
    QTemporaryDir m_dir;
    QString m_home;
    QString m_exeDir;
};

using LocationsMapping = ScratchHome;

TEST_F(LocationsMapping, EveryKindMapsToItsLinuxDirectories)
{
    // Shared prefix of the user data kinds; the Cache, Presets, UserPresets and UserActions cases
    // append to it.
    const QString data = "<home>/.local/share/PELQA/Grafel Video";
    struct Case {
        Locations::Kind kind;
        QStringList dirs;
    };
    // Each list is in search order, most specific first. For Presets, the user preset folder comes
    // before the user data folder and the installed presets.
    const Case cases[] = {
        {Locations::InstalledData, {"<exe>"}},
        {Locations::UserData, {data, "/usr/local/share/PELQA/Grafel Video"}},
        {Locations::CommonData, {"/usr/local/share/PELQA/Grafel Video", "<exe>"}},
        {Locations::CommonDoc, {"/usr/local/share/PELQA"}},
        {Locations::Log,
         {"<home>/.local/share/PELQA/Logs", "/usr/local/share/PELQA/Logs", "/usr/local/share/PELQA"}},
        {Locations::Binaries, {"<exe>"}},
        {Locations::Help, {"<exe>/help"}},
        {Locations::Config, {"<home>/.config", "/usr/local/share"}},
        {Locations::NN, {"<exe>"}},
        {Locations::Cache, {data + ".x64"}},
        {Locations::Textures, {"<exe>"}},
        {Locations::Presets, {data + "/Presets", data, "<exe>/Presets"}},
        {Locations::UserPresets, {data + "/Presets", data}},
        {Locations::PelqaPresets, {"<exe>/Presets"}},
        {Locations::FramePacks, {"/usr/local/share/PELQA", "<exe>"}},
        {Locations::PelqaActions, {"<exe>/Presets/Actions"}},
        {Locations::UserActions, {data + "/Actions"}},
        {Locations::Plugins, {"<exe>/plugins"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& dir : c.dirs)
            expected << expand(dir);
        // The kind's name goes into the failure message, so a mismatch names the kind rather than
        // only the loop pass.
        EXPECT_EQ(Locations::dirs(c.kind), expected) << Locations::kindName(c.kind).toStdString();
    }
}

// Per these checks, an absolute XDG_DATA_HOME has its trailing slash absorbed: "/srv/data/" gives
// "/srv/data/PELQA/Logs". An absolute XDG_CONFIG_HOME becomes the config directory itself, and a
// relative XDG_DATA_HOME is ignored in favour of the HOME default.
TEST_F(LocationsMapping, XdgVariablesMoveUserDirectoriesOnlyWhenAbsolute)
{
    setenv("XDG_DATA_HOME", "/srv/data/", 1);
    setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    EXPECT_EQ(Locations::dirs(Locations::Log).front(), "/srv/data/PELQA/Logs");
    EXPECT_EQ(Locations::dirs(Locations::Config).front(), "/srv/config");

    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(Locations::dirs(Locations::Log).front(), m_home + "/.local/share/PELQA/Logs");
}

TEST_F(LocationsMapping, WritableCreatesTheFirstDirectoryAndRefusesReadOnlyKinds)
{
    const QString logs = m_home + "/.local/share/PELQA/Logs";
    // Precondition for what follows: writable() itself must create the directory, parents
    // included.
    ASSERT_FALSE(QFileInfo::exists(logs));
    EXPECT_EQ(Locations::writable(Locations::Log), logs);
    EXPECT_TRUE(QFileInfo(logs).isDir());

    // Created again when removed meanwhile: nothing but the installed folder is cached.
    QDir(logs).removeRecursively();
    EXPECT_EQ(Locations::writable(Locations::Log), logs);
    EXPECT_TRUE(QFileInfo(logs).isDir());

    struct Case {
        Locations::Kind kind;
        const char* message;
    };
    // Both read-only kinds must throw std::logic_error with exactly this message; reaching
    // ADD_FAILURE means nothing was thrown.
    for (const Case c : {Case{Locations::Binaries, "Locations::writable(Binaries) called; it's RO"},
                         Case{Locations::InstalledData,
                              "Locations::writable(InstalledData) called; it's RO"}}) {
        try {
            Locations::writable(c.kind);
            ADD_FAILURE() << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        // 99 lies outside the enumeration. dirs() is expected to throw std::runtime_error, a
        // different type from writable's refusal, rather than return an empty list.
        Locations::dirs(Locations::Kind(99));
        ADD_FAILURE() << "no error for a kind outside the enumeration";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Locations::dirs(): unhandled value");
    }
}

TEST_F(LocationsMapping, FindReturnsTheFirstExistingCopy)
{
    // UserPresets has two entries, the presets folder and the data folder that holds it, so
    // dirs[1] + "/Presets" is dirs[0] itself.
    const QStringList dirs = Locations::dirs(Locations::UserPresets);
    ASSERT_EQ(dirs.size(), 2);
    for (const QString& dir : dirs)
        ASSERT_TRUE(QDir().mkpath(dir));
    const auto touch = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // Nothing exists yet, so find() returns a null QString.
    EXPECT_EQ(Locations::find(Locations::UserPresets, "a.xml"), QString());
    touch(dirs[1] + "/a.xml");
    EXPECT_EQ(Locations::find(Locations::UserPresets, "a.xml"), dirs[1] + "/a.xml");
    // Once both copies exist the first directory wins, so find() searches in list order and stops
    // at the first hit.
    touch(dirs[0] + "/a.xml");
    EXPECT_EQ(Locations::find(Locations::UserPresets, "a.xml"), dirs[0] + "/a.xml");
    // Directories count as found too.
    EXPECT_EQ(Locations::find(Locations::UserPresets, "Presets"), dirs[1] + "/Presets");
}

// Per the cases, a slash is added only when the directory does not already end in a slash or
// backslash, and an empty directory yields the name alone.
TEST(Locations, JoinPath)
{
    struct Case {
        const char* directory;
        const char* name;
        const char* joined;
    };
    for (const Case c : {Case{"a/", "x", "a/x"}, Case{"a", "x", "a/x"}, Case{"", "x", "x"},
                         Case{"a\\", "x", "a\\x"}, Case{"/", "x", "/x"}})
        EXPECT_EQ(Pelqa::joinPath(c.directory, c.name), c.joined) << c.directory;
}

} // namespace
