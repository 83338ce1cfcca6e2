// The settings store and its group views over a real settings file in a scratch directory.

#include "appkit/SettingsGroup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using Pelqa::SettingsGroupRO;
using Pelqa::SettingsGroupRW;
using Pelqa::TSettings;

namespace {

class SettingsStore : public testing::Test {
protected:
    QTemporaryDir dir;
    QSettings backend{dir.filePath(QStringLiteral("store.conf")), QSettings::IniFormat};
    TSettings<QSettings> settings{&backend};
};

TEST_F(SettingsStore, GroupPathsAndKeysAreTrimmedOfSlashesOnly)
{
    struct Case {
        const char* group;
        const char* key;
        const char* fullKey;
    };
    const Case cases[] = {
        {"", "UIScale", "UIScale"},
        {"/a/b/", "/k/", "a/b/k"},
        {"/x//", "k", "x/k"},
        {"x", "///", "x/"},
        {"//", "//k", "k"},
        {" a ", "k ", " a /k "},
    };
    for (const Case& c : cases) {
        const SettingsGroupRW view(&settings, QString::fromLatin1(c.group));
        EXPECT_EQ(view.fullKey(QString::fromLatin1(c.key)), QString::fromLatin1(c.fullKey))
            << "group \"" << c.group << "\", key \"" << c.key << "\"";
    }
    EXPECT_EQ(SettingsGroupRO(&settings, QStringLiteral("/x//")).group(), QStringLiteral("x"));
}

TEST_F(SettingsStore, ViewsReadAndWriteUnderTheirGroup)
{
    SettingsGroupRW(&settings, QStringLiteral("/Style/")).setValue(QStringLiteral("UIScale"), 1.5);
    SettingsGroupRW(&settings, QString()).setValue(QStringLiteral("LangNo"), QStringLiteral("de"));

    EXPECT_EQ(backend.value(QStringLiteral("Style/UIScale")).toDouble(), 1.5);
    EXPECT_EQ(SettingsGroupRO(&settings, QStringLiteral("Style")).value(QStringLiteral("UIScale")).toDouble(), 1.5);
    EXPECT_EQ(SettingsGroupRO(&settings, QString()).value(QStringLiteral("LangNo")).toString(), QStringLiteral("de"));
    // A missing key gives the caller's default.
    EXPECT_EQ(SettingsGroupRO(&settings, QStringLiteral("Style")).value(QStringLiteral("LangNo"), 7).toInt(), 7);
}

TEST_F(SettingsStore, ReadOnlyViewIsNeverWritableAndReadWriteViewMirrorsTheStore)
{
    ASSERT_TRUE(settings.isWritable());
    EXPECT_FALSE(SettingsGroupRO(&settings, QStringLiteral("g")).isWritable());
    EXPECT_TRUE(SettingsGroupRW(&settings, QStringLiteral("g")).isWritable());
    // Through the base class too: the override is what callers holding either view see.
    const SettingsGroupRW rw(&settings, QStringLiteral("g"));
    EXPECT_TRUE(static_cast<const SettingsGroupRO&>(rw).isWritable());

    // A store that cannot be written, whoever runs the test: its directory is a plain file.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("blocker/locked.conf"));
    QSettings lockedBackend(path, QSettings::IniFormat);
    TSettings<QSettings> locked(&lockedBackend);
    EXPECT_FALSE(locked.isWritable());
    EXPECT_FALSE(SettingsGroupRW(&locked, QStringLiteral("g")).isWritable());
    EXPECT_FALSE(SettingsGroupRO(&locked, QStringLiteral("g")).isWritable());
}

TEST_F(SettingsStore, ModifiedFromAnyChangeUntilSync)
{
    using Change = void (*)(TSettings<QSettings>&);
    const Change changes[] = {
        [](TSettings<QSettings>& s) { s.setValue(QStringLiteral("k"), 1); },
        [](TSettings<QSettings>& s) { s.remove(QStringLiteral("k")); },
        [](TSettings<QSettings>& s) { s.clear(); },
    };
    EXPECT_FALSE(settings.isModified());
    for (const Change change : changes) {
        change(settings);
        EXPECT_TRUE(settings.isModified());
        settings.sync();
        EXPECT_FALSE(settings.isModified());
    }
    // Reading changes nothing.
    settings.value(QStringLiteral("k"));
    settings.allKeys();
    EXPECT_FALSE(settings.isModified());
}

TEST_F(SettingsStore, HasKeysFollowsTheStore)
{
    EXPECT_FALSE(settings.hasKeys());
    settings.setValue(QStringLiteral("a/b"), 1);
    EXPECT_TRUE(settings.hasKeys());
    EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("a/b")});
    settings.clear();
    EXPECT_FALSE(settings.hasKeys());
}

TEST(SettingsGroupWithoutStore, ReadsDefaultsAndWritesNothing)
{
    SettingsGroupRW view(nullptr, QStringLiteral("g"));
    view.setValue(QStringLiteral("k"), 1);
    EXPECT_EQ(view.value(QStringLiteral("k"), 5).toInt(), 5);
    EXPECT_FALSE(view.isWritable());
}

} // namespace
