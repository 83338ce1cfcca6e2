// The application object offscreen, with its settings in a scratch directory: which language it
// starts in, what it stores, what the chooser offers, the catalogues it loads and its icon.

#include "appkit/AppIcon.h"
#include "appkit/Logger.h"
#include "appkit/PelqaApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

using Pelqa::PelqaApplication;

namespace {

QStringList g_warnings;

void captureMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text.trimmed());
}

class Application : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The application log goes nowhere; its category rules let the kernel's warnings
        // through to the handler below, which the application's own start does not replace.
        ::setenv("PELQA_LOG_RULES", "lib.*=warning", 1);
        Pelqa::setLogFilePath("");
        Pelqa::initLogger();
        qInstallMessageHandler(captureMessages);
        PelqaApplication::setTranslationPrefix(QStringLiteral("grafel_for_ae"));
    }

    void SetUp() override
    {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, dir.filePath(QStringLiteral("user")));
            QSettings::setPath(format, QSettings::SystemScope, dir.filePath(QStringLiteral("system")));
        }
        g_warnings.clear();
    }

    // Writes (or, for a null value, removes) one key of the given scope.
    static void store(QSettings::Scope scope, const QString& key, const char* value)
    {
        QSettings settings(scope, QStringLiteral("PELQA"), QStringLiteral("Grafel Video"));
        if (value)
            settings.setValue(key, QString::fromUtf8(value));
        else
            settings.remove(key);
    }

    static QString storedLanguage()
    {
        return QSettings(QSettings::UserScope, QStringLiteral("PELQA"), QStringLiteral("Grafel Video"))
            .value(QStringLiteral("LangNo"))
            .toString();
    }

    static std::unique_ptr<PelqaApplication> start()
    {
        // Qt keeps a reference to argc: it lives as long as the test program.
        static int argc = 1;
        static char name[] = "pelqa_application_tests";
        static char* argv[] = {name, nullptr};
        return std::make_unique<PelqaApplication>(argc, argv);
    }

    QTemporaryDir dir;
};

TEST_F(Application, StartsInTheStoredOrForcedLanguageAndRewritesTheStoredCode)
{
    struct Case {
        const char* langNo;    // user setting, null: absent
        const char* forceLang; // system setting, null: absent
        const char* language;  // loaded and stored
        const char* custom;    // "Custom" of the preset chooser in that language
        QStringList chooser;   // the chooser's items
        bool chooserEnabled;
    };
    const QStringList all = {"English", "Deutsch", "Français", "Español", "Italiano", "Português", "日本語", "Русский"};
    const Case cases[] = {
        {"3", nullptr, "es", "Personalizado", all, true},
        {"SP", nullptr, "es", "Personalizado", all, true},
        {"RU", nullptr, "ru", "Пользовательский", all, true},
        {"xx", nullptr, "en", "Custom", all, true},
        // A part of a supported code is not a supported code.
        {"e", nullptr, "en", "Custom", all, true},
        {"fr", "de", "de", "Benutzerdefiniert", {"Deutsch"}, false},
        {"fr", "DE", "de", "Benutzerdefiniert", {"Deutsch"}, false},
        // A list: the first known code is used, the chooser offers the list.
        {"fr", "xx, ru de", "ru", "Пользовательский", {"Deutsch", "Русский"}, false},
        // Nothing known in it: not forced.
        {"fr", "zz", "fr", "Personnalisé", all, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LangNo \"" << c.langNo << "\", ForceLang \""
                                        << (c.forceLang ? c.forceLang : "") << "\"");
        store(QSettings::UserScope, QStringLiteral("LangNo"), c.langNo);
        store(QSettings::SystemScope, QStringLiteral("ForceLang"), c.forceLang);
        auto app = start();
        EXPECT_EQ(app->currentLanguage(), QString::fromLatin1(c.language));
        EXPECT_EQ(QCoreApplication::translate("Preset", "Custom"), QString::fromUtf8(c.custom));

        QComboBox chooser;
        app->fillLanguageCombo(&chooser);
        QStringList items;
        for (int i = 0; i < chooser.count(); ++i)
            items.append(chooser.itemText(i));
        EXPECT_EQ(items, c.chooser);
        EXPECT_EQ(chooser.currentData().toString(), QString::fromLatin1(c.language));
        EXPECT_EQ(chooser.isEnabled(), c.chooserEnabled);

        // The About box hands the chooser's code back when it closes; a forced language stays.
        app->switchLanguage(QStringLiteral("it"));
        if (!c.chooserEnabled) {
            EXPECT_EQ(app->currentLanguage(), QString::fromLatin1(c.language));
        }
        app.reset();
        EXPECT_EQ(storedLanguage(), c.chooserEnabled ? QStringLiteral("it") : QString::fromLatin1(c.language));
    }
}

TEST_F(Application, SwitchingToTheCurrentLanguageDoesNothing)
{
    store(QSettings::UserScope, QStringLiteral("LangNo"), "de");
    auto app = start();
    int announced = 0;
    QObject::connect(app.get(), &PelqaApplication::languageChanged, [&announced] { ++announced; });
    app->settings().setValue(QStringLiteral("LangNo"), QStringLiteral("marker"));

    app->switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(app->settings().value(QStringLiteral("LangNo")).toString(), QStringLiteral("marker"));

    app->switchLanguage(QStringLiteral("fr"));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(app->settings().value(QStringLiteral("LangNo")).toString(), QStringLiteral("fr"));
    EXPECT_EQ(QCoreApplication::translate("Preset", "Custom"), QStringLiteral("Personnalisé"));
}

// Render threads translate the preset chooser's texts while the About box may be switching the
// language on the GUI thread: they see one language or another, never a catalogue half loaded.
TEST_F(Application, LanguageSwitchesWhileAnotherThreadTranslates)
{
    store(QSettings::UserScope, QStringLiteral("LangNo"), "de");
    auto app = start();
    const QStringList known = {"Custom", "Benutzerdefiniert", "Personnalisé", "Personalizado", "Пользовательский"};
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::thread reader([&] {
        while (!stop.load()) {
            if (!known.contains(QCoreApplication::translate("Preset", "Custom")))
                ++unexpected;
        }
    });
    for (int round = 0; round < 20; ++round)
        for (const char* code : {"fr", "es", "ru", "de"})
            app->switchLanguage(QString::fromLatin1(code));
    stop = true;
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(QCoreApplication::translate("Preset", "Custom"), QStringLiteral("Benutzerdefiniert"));
}

// Qt's own catalogues may or may not be installed; what matters is that only a missing one of
// them is reported, under Qt's file name, and never for English.
TEST_F(Application, OnlyMissingCataloguesAreReported)
{
    const QString qtDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QLatin1Char('/');
    store(QSettings::UserScope, QStringLiteral("LangNo"), "en");
    auto app = start();
    EXPECT_EQ(g_warnings, QStringList{});

    struct Case {
        const char* code;
        const char* qtFile;
    };
    for (const Case c : {Case{"de", "qt_de.qm"}, Case{"jp", "qt_ja.qm"}}) {
        g_warnings.clear();
        app->switchLanguage(QString::fromLatin1(c.code));
        const QString qtPath = qtDir + QString::fromLatin1(c.qtFile);
        const QStringList expected = QFile::exists(qtPath)
                                         ? QStringList{}
                                         : QStringList{QStringLiteral("Error loading translation: ") + qtPath};
        EXPECT_EQ(g_warnings, expected) << c.code;
    }
}

TEST_F(Application, SettingsGroupsReachTheUserStoreAndAreWrittenBackAtTheEnd)
{
    QFile::remove(dir.filePath(QStringLiteral("user/PELQA/Grafel Video.conf")));
    {
        auto app = start();
        EXPECT_TRUE(app->settingsGroup(QString()).isWritable());
        app->settingsGroup(QString()).setValue(QStringLiteral("UIScale"), -3.5);
        app->settingsGroup(QStringLiteral("/Docks/")).setValue(QStringLiteral("left"), 1);
        EXPECT_EQ(app->settingsGroup(QString()).value(QStringLiteral("UIScale")).toDouble(), -3.5);
    }
    // Values are handed on as they are; judging a scale is the style's job.
    QSettings file(dir.filePath(QStringLiteral("user/PELQA/Grafel Video.conf")), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("UIScale")).toDouble(), -3.5);
    EXPECT_EQ(file.value(QStringLiteral("Docks/left")).toInt(), 1);
}

TEST_F(Application, StyleScaleIsAnnouncedOnlyWhenItChanges)
{
    auto app = start();
    std::vector<double> announced;
    QObject::connect(app.get(), &PelqaApplication::styleScaleChanged, [&announced](double s) { announced.push_back(s); });
    app->setStyleScale(1.0);
    app->setStyleScale(1.5);
    app->setStyleScale(1.5);
    app->setStyleScale(std::nan(""));
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], 1.5);
    EXPECT_TRUE(std::isnan(app->styleScale()));
}

TEST_F(Application, MessageBoxFromAnotherThreadNeverBlocksIt)
{
    auto app = start();
    // The GUI thread runs no event loop here, as in the child's main loop between dialogs: a
    // call that waited for the box would never return.
    int pressed = -1;
    auto call = std::async(std::launch::async, [&] {
        app->show_dialog(QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok, QMessageBox::Warning, &pressed);
    });
    ASSERT_EQ(call.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(pressed, int(QMessageBox::NoButton));
}

TEST_F(Application, WindowIconHasEveryCompiledInSize)
{
    auto app = start();
    const QList<QSize> sizes = app->appIcon().availableSizes();
    EXPECT_EQ(sizes.size(), 7);
    for (int n : {16, 24, 32, 48, 64, 96, 128})
        EXPECT_TRUE(sizes.contains(QSize(n, n))) << n;
    EXPECT_EQ(QApplication::windowIcon().availableSizes().size(), 7);
}

TEST_F(Application, IconTakesSquareFilesOfTheBaseNameInAnyLetterCase)
{
    auto app = start();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (const char* name : {"GrafelVideo_16x16.png", "grafelvideo_32x32.png", "GrafelVideo_32x48.png",
                             "Other_64x64.png", "GrafelVideo_ax a.png", "GrafelVideo_x.png", "GrafelVideo_0x0.png"})
        ASSERT_TRUE(image.save(dir.filePath(QString::fromLatin1(name)), "PNG")) << name;

    const QIcon icon = Pelqa::buildAppIcon(dir.path(), QStringLiteral("GrafelVideo"));
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_TRUE(Pelqa::buildAppIcon(dir.filePath(QStringLiteral("missing")), QStringLiteral("GrafelVideo")).isNull());
}

} // namespace
