// Interface scale on real screens: what applyUIScale and the default scale make of each
// request on a given desktop. Run under Xvfb, one ctest entry per screen (see CMakeLists.txt);
// each case skips itself on a screen it was not written for.

#include "styles/PelqaStyle.h"
#include "styles/UIScale.h"
#include "styles/tests/TestApplication.h"

#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace Pelqa::Style {
namespace {

QApplication& screenApplication()
{
    return TestApplication::ensure();
}

bool onScreen(int width, int height, int dpi)
{
    const QScreen* screen = screenApplication().primaryScreen();
    return screen && screen->virtualSize() == QSize(width, height) &&
           int(screen->logicalDotsPerInch()) == dpi;
}

double installedAt(double request)
{
    applyUIScale(createStyle(QStringLiteral("PelqaStyle")), request);
    return currentUIScale();
}

TEST(ScreenScale, LaptopScreenCapsRequestsAndDefaultsBadOnes)
{
    if (!onScreen(1280, 800, 96))
        GTEST_SKIP() << "written for a 1280 x 800 screen at 96 dpi";
    EXPECT_DOUBLE_EQ(screenUIScale(), 1.5);
    EXPECT_DOUBLE_EQ(defaultUIScale(), 1.25) << "96 dpi caps the default at 1.33, on the grid 1.25";
    const struct {
        double request, installed;
    } cases[] = {{2.0, 1.5}, {1.25, 1.25}, {0.5, 0.5}, {0.0, 1.25}, {-2.0, 1.25},
                 {std::nan(""), 1.25}, {1e12, 1.25}, {0.01, 1.25}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(installedAt(c.request), c.installed) << c.request;
}

TEST(ScreenScale, FullHdScreenTakesTheStoredScaleAndScalesOpenWindowsReversibly)
{
    if (!onScreen(1920, 1080, 96))
        GTEST_SKIP() << "written for a 1920 x 1080 screen at 96 dpi";
    EXPECT_DOUBLE_EQ(screenUIScale(), 2.0);
    EXPECT_DOUBLE_EQ(defaultUIScale(), 1.25);

    QWidget window;
    window.setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 9, 7, 5);
    layout->setSpacing(5);
    auto* label = new QLabel(QStringLiteral("text"));
    label->setFixedSize(101, 33);
    layout->addWidget(label);
    window.show();

    QSettings settings(QSettings::UserScope, QStringLiteral("PELQA"), QStringLiteral("Grafel Video"));
    const struct {
        QVariant stored;
        double installed;
        QSize window, label;
        QMargins margins;
    } steps[] = {
        {1.0, 1.0, {300, 200}, {101, 33}, {10, 9, 7, 5}},
        {2.0, 2.0, {600, 400}, {202, 66}, {20, 18, 14, 10}},
        {1.25, 1.25, {375, 250}, {126, 41}, {12, 11, 8, 6}},
        {QStringLiteral("not a number"), 1.25, {375, 250}, {126, 41}, {12, 11, 8, 6}},
        {1.0, 1.0, {300, 200}, {101, 33}, {10, 9, 7, 5}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.stored.toString().toStdString());
        settings.setValue(QStringLiteral("UIScale"), step.stored);
        settings.sync();
        applyUIScaleSetting(createStyle(QStringLiteral("PelqaStyle")));
        EXPECT_DOUBLE_EQ(currentUIScale(), step.installed);
        EXPECT_DOUBLE_EQ(PelqaApplication::instance()->styleScale(), step.installed);
        EXPECT_EQ(window.minimumSize(), step.window);
        EXPECT_EQ(label->maximumSize(), step.label);
        EXPECT_EQ(layout->contentsMargins(), step.margins);
        EXPECT_EQ(QApplication::font().pixelSize(), int(12 * step.installed));
    }

    // A style that does not scale is installed at 1.0 whatever is stored, windows and font back
    // at their unscaled sizes; the next PelqaStyle scales them again.
    settings.setValue(QStringLiteral("UIScale"), 2.0);
    settings.sync();
    const struct {
        const char* style;
        double installed;
        QSize window;
    } styles[] = {{"PelqaOldStyle", 1.0, {300, 200}}, {"PelqaStyle", 2.0, {600, 400}}};
    for (const auto& step : styles) {
        SCOPED_TRACE(step.style);
        applyUIScaleSetting(createStyle(QString::fromLatin1(step.style)));
        EXPECT_EQ(QApplication::style()->objectName(), QLatin1String(step.style));
        EXPECT_DOUBLE_EQ(currentUIScale(), step.installed);
        EXPECT_DOUBLE_EQ(PelqaApplication::instance()->styleScale(), step.installed);
        EXPECT_EQ(window.minimumSize(), step.window);
        EXPECT_EQ(QApplication::font().pixelSize(), int(12 * step.installed));
    }
    settings.remove(QStringLiteral("UIScale"));
}

TEST(ScreenScale, LowDpiScreenDefaultsToOne)
{
    if (!onScreen(3840, 2160, 72))
        GTEST_SKIP() << "written for a 3840 x 2160 screen at 72 dpi";
    EXPECT_DOUBLE_EQ(screenUIScale(), 3.0);
    EXPECT_DOUBLE_EQ(defaultUIScale(), 1.0);
    EXPECT_DOUBLE_EQ(installedAt(2.75), 2.75);
    EXPECT_DOUBLE_EQ(installedAt(5.0), 3.0);
}

} // namespace
} // namespace Pelqa::Style
