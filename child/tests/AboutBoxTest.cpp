// The About box: its widget tree and geometry at two interface scales, and what it does with
// the keyboard, the stored language and the product page. Offscreen, with a private settings
// location.

#include "appkit/PelqaApplication.h"
#include "child/VideoAbout0.h"
#include "styles/PelqaStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace Pelqa::Child {
namespace {

// Private user and system settings; each test runs in a process of its own, so a test may
// write the system settings before the application object reads them.
QTemporaryDir& settingsHome()
{
    // A function-local static, so the directory is made on first use, shared by every helper in
    // the process and removed when the process exits.
    static QTemporaryDir home;
    return home;
}

// Passed as XDG_CONFIG_DIRS, so a system-scope file for organisation PELQA sits at
// system/PELQA/Grafel Video.conf under it.
QString systemSettingsDir()
{
    return settingsHome().filePath(QStringLiteral("system"));
}

// Before the first QSettings of the process: Qt keeps the locations it found then.
void usePrivateSettings()
{
    // XDG_CONFIG_HOME holds the user-scope files and XDG_CONFIG_DIRS is where system-scope files
    // are searched.
    qputenv("XDG_CONFIG_HOME", settingsHome().filePath(QStringLiteral("user")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", systemSettingsDir().toUtf8());
}

// Returns the running application, or makes one the first time. Settings location, platform and
// translation prefix must all be set before construction, because the application reads them then.
PelqaApplication& application()
{
    if (auto* app = PelqaApplication::instance())
        return *app;
    usePrivateSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PelqaApplication::setTranslationPrefix(QStringLiteral("grafel_for_ae"));
    // Static because the application object keeps argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "pelqa_child_about_tests";
    static char* argv[] = {name, nullptr};
    static PelqaApplication app(argc, argv);
    return app;
}

// Calls usePrivateSettings itself, so a test may write settings before application() exists and
// still write to the private location. The returned store writes its changes out when it is
// destroyed.
QSettings userSettings()
{
    usePrivateSettings();
    return QSettings(QSettings::UserScope, QStringLiteral("PELQA"), QStringLiteral("Grafel Video"));
}

// The box as the child programs show it: PelqaStyle installed at the scale (set directly, since
// the offscreen screen would cap it), then built and polished.
std::unique_ptr<VideoAbout0> polishedBox(double scale)
{
    // Makes sure an application exists before a style or a widget is created.
    application();
    auto* style = new Pelqa::Style::PelqaStyle;
    style->setScale(scale);
    // QApplication takes ownership of the style and replaces the previous one, so each call
    // installs a fresh style at the requested scale.
    QApplication::setStyle(style);
    auto box = std::make_unique<VideoAbout0>();
    // Polishing applies the style now, so the scaled sizes, fonts and palette are in place before
    // they are checked.
    box->ensurePolished();
    return box;
}

// Finds a descendant by object name. A missing one records a non-fatal failure naming it and
// returns null, so callers assert before dereferencing.
template <typename T>
T* child(const QWidget& box, const char* name)
{
    T* found = box.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(AboutBox, TreeAndGeometryFollowTheScale)
{
    // Every size scales linearly. For example, width 584 becomes 1168 and outer margins 20,10,20,6
    // become 40,20,40,12. The pixmap stays one pixel wider per unit of scale than its label, 545
    // against 544 and then 1090 against 1088.
    const struct {
        double scale;
        int width;
        QSize picture, pixmap, close, pelqa;
        QMargins outer, buttonRow;
        int spacing, font, nameFont, noticeFont;
    } cases[] = {
        {1.0, 584, {544, 185}, {545, 185}, {24, 24}, {112, 100}, {20, 10, 20, 6}, {0, 6, 0, 6}, 6, 11, 24, 10},
        {2.0, 1168, {1088, 370}, {1090, 370}, {48, 48}, {224, 200}, {40, 20, 40, 12}, {0, 12, 0, 12}, 12, 22, 48, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const std::unique_ptr<VideoAbout0> box = polishedBox(c.scale);
        EXPECT_EQ(box->objectName(), QStringLiteral("VideoAbout0"));
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->minimumWidth(), c.width);
        EXPECT_EQ(box->maximumWidth(), c.width);
        // 16777215 is Qt's largest widget size, so the height is left unbounded while the width is
        // fixed.
        EXPECT_EQ(box->maximumHeight(), 16777215);
        EXPECT_FALSE(box->isSizeGripEnabled());

        auto* outer = child<QVBoxLayout>(*box, "verticalLayout_6");
        ASSERT_TRUE(outer);
        EXPECT_EQ(outer->contentsMargins(), c.outer);
        EXPECT_EQ(outer->spacing(), c.spacing);
        auto* buttonRow = child<QHBoxLayout>(*box, "horizontalLayout_6");
        ASSERT_TRUE(buttonRow);
        EXPECT_EQ(buttonRow->contentsMargins(), c.buttonRow);
        EXPECT_EQ(buttonRow->spacing(), 0);
        // These results are not used; the lookup alone checks that the layouts exist.
        child<QVBoxLayout>(*box, "verticalLayout");
        child<QHBoxLayout>(*box, "horizontalLayout");
        child<QHBoxLayout>(*box, "horizontalLayout_2");

        auto* picture = child<QLabel>(*box, "picAbout");
        auto* close = child<QToolButton>(*box, "btnClose");
        auto* pelqa = child<QToolButton>(*box, "btnPelqa");
        auto* name = child<QLabel>(*box, "txtName");
        auto* notice = child<QLabel>(*box, "txtNotice");
        ASSERT_TRUE(picture && close && pelqa && name && notice);
        EXPECT_EQ(picture->minimumSize(), c.picture);
        EXPECT_EQ(picture->maximumSize(), c.picture);
        EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), c.pixmap);
        EXPECT_EQ(close->maximumSize(), c.close);
        EXPECT_EQ(pelqa->maximumSize(), c.pelqa);
        EXPECT_TRUE(close->autoRaise());
        EXPECT_EQ(pelqa->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(close->property("pelqaShape").toString(), QStringLiteral("None"));
        EXPECT_EQ(pelqa->property("pelqaShape").toString(), QStringLiteral("AboutButton"));
        EXPECT_TRUE(!close->icon().isNull() || !close->text().isEmpty()) << "the close button must be findable";

        EXPECT_EQ(box->font().family(), QStringLiteral("Verdana"));
        EXPECT_EQ(box->font().pixelSize(), c.font);
        // On Qt's older weight scale, 75 is bold and 50 is normal.
        EXPECT_EQ(box->font().weight(), 75);
        EXPECT_EQ(name->font().pixelSize(), c.nameFont);
        EXPECT_EQ(notice->font().pixelSize(), c.noticeFont);
        EXPECT_EQ(notice->font().weight(), 50);
        EXPECT_EQ(box->palette().color(QPalette::Inactive, QPalette::Window), QColor(244, 244, 244));
        EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(5, 64, 69));
        EXPECT_EQ(name->text(), QStringLiteral("<html><style>.company { color: #cc3333 }</style><body>"
                                               "<span class=\"company\">PELQA</span> Grafel Video</body><html>"));
        EXPECT_EQ(child<QLabel>(*box, "txtVersion")->text(),
                  QStringLiteral("version 6.0.408.24943 plugin (64bit)"));
        EXPECT_EQ(child<QLabel>(*box, "txtLang")->text(), QStringLiteral("Language"));
        EXPECT_GT(child<QComboBox>(*box, "cbLang")->count(), 0);
    }
}

// Escape and a direct reject() both leave the box visible. Only the close button hides it, and it
// ends with Accepted rather than Rejected.
TEST(AboutBox, EscapeKeepsItOpenTheCloseButtonEndsIt)
{
    const std::unique_ptr<VideoAbout0> box = polishedBox(1.0);
    box->open();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible());
    box->reject();
    EXPECT_TRUE(box->isVisible());
    child<QToolButton>(*box, "btnClose")->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}

// The stored value is normalised: "DE" gives "de". An absent value, an empty one, an unknown code
// and a path-like string all fall back to English.
TEST(AboutBox, ProductPageFollowsTheStoredLanguageAndShipsWithTheProgram)
{
    application();
    const struct {
        const char* stored; // null: the setting is absent
        const char* language;
    } cases[] = {{nullptr, "en"}, {"DE", "de"}, {"ru", "ru"}, {"xx", "en"}, {"../../etc", "en"}, {"", "en"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(unset)");
        {
            // Scoped so the store writes the value out before the box reads it.
            QSettings settings = userSettings();
            if (c.stored)
                settings.setValue(QStringLiteral("LangNo"), QString::fromLatin1(c.stored));
            else
                settings.remove(QStringLiteral("LangNo"));
        }
        // Unpolished is enough: the URL depends only on the language read when the box is built.
        const VideoAbout0 box;
        const QUrl url = box.productPageUrl();
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.toLocalFile().endsWith(
            QStringLiteral("/product-page/%1/grafel-video/index.html").arg(QLatin1String(c.language))))
            << url.toString().toStdString();
        // The page must exist on disk, not just have the right path.
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    }
    // Leaves the key absent as it was found.
    userSettings().remove(QStringLiteral("LangNo"));
}

// Closing the box applies what the chooser shows, however it was closed.
TEST(AboutBox, UntouchedChooserChangesNothingAChosenLanguageIsApplied)
{
    // Written before application() so the application starts in French.
    userSettings().setValue(QStringLiteral("LangNo"), QStringLiteral("fr"));
    PelqaApplication& app = application();
    ASSERT_EQ(app.currentLanguage(), QStringLiteral("fr"));
    // Counts language changes across both boxes below.
    QSignalSpy changes(&app, &PelqaApplication::languageChanged);
    {
        // The chooser shows the stored language. Closing with it untouched applies the same
        // language, which neither emits a change nor rewrites the setting.
        const std::unique_ptr<VideoAbout0> box = polishedBox(1.0);
        auto* chooser = child<QComboBox>(*box, "cbLang");
        ASSERT_TRUE(chooser);
        EXPECT_TRUE(chooser->isEnabled());
        EXPECT_EQ(chooser->currentData().toString(), QStringLiteral("fr"));
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(userSettings().value(QStringLiteral("LangNo")).toString(), QStringLiteral("fr"));

    {
        const std::unique_ptr<VideoAbout0> box = polishedBox(1.0);
        auto* chooser = child<QComboBox>(*box, "cbLang");
        // Entries are found by their displayed name, while their data holds the code ("de").
        chooser->setCurrentIndex(chooser->findText(QStringLiteral("Deutsch")));
        // Rejection still applies the choice; closing is not a cancel.
        box->done(QDialog::Rejected);
    }
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
    EXPECT_EQ(userSettings().value(QStringLiteral("LangNo")).toString(), QStringLiteral("de"));
    // One change for the one new language.
    EXPECT_EQ(changes.count(), 1);
}

TEST(AboutBox, ForcedLanguageDisablesTheChooserAndStays)
{
    {
        // A system-scope file written before application(), so the forced language is read at
        // startup.
        QDir().mkpath(systemSettingsDir() + QStringLiteral("/PELQA"));
        QSettings system(systemSettingsDir() + QStringLiteral("/PELQA/Grafel Video.conf"), QSettings::IniFormat);
        system.setValue(QStringLiteral("ForceLang"), QStringLiteral("de"));
    }
    // The user's own choice, which the forced language must override.
    userSettings().setValue(QStringLiteral("LangNo"), QStringLiteral("es"));
    PelqaApplication& app = application();
    ASSERT_EQ(app.currentLanguage(), QStringLiteral("de"));
    {
        const std::unique_ptr<VideoAbout0> box = polishedBox(1.0);
        auto* chooser = child<QComboBox>(*box, "cbLang");
        ASSERT_TRUE(chooser);
        // With a forced language the chooser is disabled and shows it. Closing the box leaves the
        // forced language in place.
        EXPECT_FALSE(chooser->isEnabled());
        EXPECT_EQ(chooser->currentData().toString(), QStringLiteral("de"));
    }
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
}

} // namespace
} // namespace Pelqa::Child
