// PelqaStyle's own behaviour: the busy-bar clock, polish and unpolish, skin lookup with its
// fallbacks, standard icons and the fake-disabled look.

#include "styles/FakeDisabled.h"
#include "styles/ModernStyle.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleIcons.h"
#include "styles/tests/TestApplication.h"

#include <QDialog>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace Pelqa::Style {
namespace {

PelqaStyle* installPelqaStyle(PelqaStyle* style = new PelqaStyle)
{
    TestApplication::ensure();
    QPixmapCache::clear();
    QApplication::setStyle(style);
    return style;
}

TEST(PelqaStyle, BusyBarsRunTheClockWhileAnyIsShown)
{
    PelqaStyle* style = installPelqaStyle();
    QWidget window;
    auto* bar = new QProgressBar(&window);
    bar->setRange(0, 0);
    QWidget other(&window);
    window.show();
    EXPECT_EQ(style->busyBarCount(), 1);
    EXPECT_TRUE(style->animationRunning());

    // A second Show without a Hide lists the bar twice; one Hide removes both.
    QEvent show(QEvent::Show);
    QApplication::sendEvent(bar, &show);
    EXPECT_EQ(style->busyBarCount(), 2);
    QEvent hide(QEvent::Hide);
    QApplication::sendEvent(&other, &hide);
    EXPECT_EQ(style->busyBarCount(), 2) << "a widget that is not listed changes nothing";

    // The step counts 40 ms periods of the clock, however late the ticks come.
    const int before = style->animationStep();
    EXPECT_TRUE(QTest::qWaitFor([&] { return style->animationStep() >= before + 2; }, 10000));

    bar->hide();
    EXPECT_EQ(style->busyBarCount(), 0);
    EXPECT_FALSE(style->animationRunning());

    // A bar deleted while shown must not leave a dangling entry behind.
    auto* doomed = new QProgressBar(&window);
    doomed->show();
    EXPECT_EQ(style->busyBarCount(), 1);
    delete doomed;
    EXPECT_TRUE(QTest::qWaitFor([&] { return style->busyBarCount() == 0; }, 10000));
    EXPECT_FALSE(style->animationRunning());
}

TEST(PelqaStyle, BusyBarTakenOffAStyleStopsItsClock)
{
    // A shown busy bar with a style of its own that it then gives up (for the application's or
    // another one): the old style gets no Hide any more, so unpolish itself must forget the bar.
    installPelqaStyle();
    for (const bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "ModernStyle" : "PelqaStyle");
        const std::unique_ptr<PelqaStyle> own(modern ? new ModernStyle : new PelqaStyle);
        QProgressBar bar;
        bar.setRange(0, 0);
        bar.setStyle(own.get());
        bar.show();
        ASSERT_EQ(own->busyBarCount(), 1);
        ASSERT_TRUE(own->animationRunning());

        bar.setStyle(nullptr);
        bar.hide();
        EXPECT_EQ(own->busyBarCount(), 0);
        EXPECT_FALSE(own->animationRunning());
        const int step = own->animationStep();
        QTest::qWait(3 * 40);
        EXPECT_EQ(own->animationStep(), step) << "no tick after the bar has gone";
    }
}

TEST(PelqaStyle, PolishAppliesIconHintsHoverAndTopBar)
{
    installPelqaStyle();
    QWidget window;
    auto* shaped = new QPushButton(&window);
    shaped->setProperty("pelqaShape", QStringLiteral("AboutButton"));
    shaped->setProperty("pelqaIcon", QStringLiteral("std/MessageBoxWarning"));
    auto* plain = new QPushButton(&window);
    plain->setProperty("pelqaIcon", QStringLiteral("std/MessageBoxWarning"));
    const QSize defaultIconSize = plain->iconSize();
    auto* tool = new QToolButton(&window);
    auto* topBar = new QFrame(&window);
    topBar->setFrameStyle(QFrame::Box);
    topBar->setProperty("pelqaShape", QStringLiteral("TopBar"));
    window.ensurePolished();
    for (QWidget* w : window.findChildren<QWidget*>())
        w->ensurePolished();

    EXPECT_FALSE(shaped->icon().isNull());
    EXPECT_EQ(shaped->iconSize(), QSize(32, 32)) << "a shaped button shows its icon at its own size";
    EXPECT_FALSE(plain->icon().isNull());
    EXPECT_EQ(plain->iconSize(), defaultIconSize) << "no shape: the icon size stays";
    EXPECT_TRUE(shaped->testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool->testAttribute(Qt::WA_Hover));
    EXPECT_EQ(topBar->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(topBar->palette().color(QPalette::Active, QPalette::Window), QColor(106, 106, 106));
    EXPECT_EQ(topBar->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::white));

    QApplication::style()->unpolish(tool);
    QApplication::style()->unpolish(shaped);
    EXPECT_TRUE(tool->testAttribute(Qt::WA_Hover)) << "tool buttons keep hover tracking";
    EXPECT_FALSE(shaped->testAttribute(Qt::WA_Hover));
}

TEST(PelqaStyle, SkinsComeFromTheStyleThenItsRelatives)
{
    // MidStyle's directory has no skins: DarkStyle's is tried, then PelqaStyle's.
    PelqaStyle* mid = installPelqaStyle(new MidStyle);
    QPixmap pixmap;
    ASSERT_TRUE(mid->loadPixmap("skin/checkbox-normal.svg", pixmap));
    EXPECT_EQ(pixmap.size(), QSize(12, 12));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/MidStyle/skin/checkbox-normal.svg"), &cached))
        << "cached under the style's own key";
    EXPECT_FALSE(mid->loadPixmap("skin/no-such-skin.png", pixmap));

    PelqaStyle* scaled = installPelqaStyle();
    scaled->setScale(2.0);
    ASSERT_TRUE(scaled->loadPixmap("skin/statusbar-resizeico.png", pixmap));
    EXPECT_EQ(pixmap.size(), QSize(30, 42));
}

TEST(PelqaStyle, EverySkinTheDrawingCodeNamesIsThere)
{
    // A missing skin draws nothing and zeroes the metrics taken from it, silently: check them all.
    PelqaStyle* style = installPelqaStyle();
    QStringList names;
    for (const char* kind : {"checkbox", "radiobutton"})
        for (const char* mark : {"normal", "checked", "partial"})
            for (const char* state : {"", "-hovered", "-clicked", "-disabled"})
                if (QLatin1String(kind) == QLatin1String("checkbox") || QLatin1String(mark) != QLatin1String("partial"))
                    names << QStringLiteral("skin/%1-%2%3.svg").arg(QLatin1String(kind), QLatin1String(mark), QLatin1String(state));
    ASSERT_EQ(names.size(), 20);
    for (const QString& name : names) {
        QPixmap pixmap;
        EXPECT_TRUE(style->loadPixmap(name.toUtf8().constData(), pixmap)) << name.toStdString();
        EXPECT_EQ(pixmap.size(), QSize(12, 12)) << name.toStdString();
    }
    for (const char* state : {"", "-hover", "-clicked", "-disabled"}) {
        QPixmap pixmap;
        const QByteArray name = QByteArray("skin/statusbar-resizeico") + state + ".png";
        EXPECT_TRUE(style->loadPixmap(name.constData(), pixmap)) << name.constData();
        EXPECT_EQ(pixmap.size(), QSize(15, 21)) << name.constData();
    }
    // The handle tiles are recoloured through their colour table, entries 1 to 3.
    for (const char* name : {"toolbar-handle.png", "toolbar-handle-simple.png"}) {
        const QImage tile(QStringLiteral(":/Styles/PelqaStyle/skin/") + QLatin1String(name));
        EXPECT_EQ(tile.format(), QImage::Format_Indexed8) << name;
        EXPECT_GE(tile.colorCount(), 4) << name;
    }
}

TEST(PelqaStyle, PalettesAndStandardIcons)
{
    PelqaStyle* style = installPelqaStyle(new DarkStyle);
    EXPECT_EQ(style->resourcePath(), QStringLiteral(":/Styles/DarkStyle/"));
    EXPECT_EQ(style->extendedPalette()->size(), 85);
    EXPECT_NE(style->standardPalette().color(QPalette::Window), QPalette().color(QPalette::Window));
    EXPECT_EQ(styleExtendedColor(999, Qt::cyan), QColor(Qt::cyan));

    installPelqaStyle();
    QPushButton button;
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &button);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(button.property("pelqaIcon").toString(), QStringLiteral("std/MessageBoxCritical"));
    EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).isNull()) << "from the base";
}

TEST(PelqaStyle, FakeDisabledWidgetsLookEnabledButRealDisabledChildrenDoNot)
{
    installPelqaStyle();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* normal = new QPushButton(QStringLiteral("a"));
    auto* disabled = new QPushButton(QStringLiteral("b"));
    disabled->setEnabled(false);
    layout->addWidget(normal);
    layout->addWidget(disabled);

    setFakeDisabled(&dialog, 1, true);
    EXPECT_TRUE(isFakeDisabled(&dialog));
    EXPECT_TRUE(isFakeDisabled(normal));
    EXPECT_FALSE(isFakeDisabled(disabled));
    const QPalette standard = QApplication::style()->standardPalette();
    EXPECT_EQ(dialog.palette().color(QPalette::Disabled, QPalette::ButtonText),
              standard.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_EQ(disabled->palette().color(QPalette::Disabled, QPalette::ButtonText),
              standard.color(QPalette::Disabled, QPalette::ButtonText));

    const QPalette marked = dialog.palette();
    setFakeDisabled(&dialog, 1, true);
    EXPECT_EQ(dialog.palette(), marked) << "marking twice changes nothing";

    // Drawing: the option is drawn as enabled and active, and put back afterwards.
    dialog.setEnabled(false);
    dialog.setProperty("FakeDisabled", 1);
    QStyleOptionButton option;
    option.initFrom(normal);
    option.state &= ~QStyle::State_Enabled;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    QImage canvas(40, 20, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter, normal);
    EXPECT_FALSE(option.state & QStyle::State_Enabled);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);

    setFakeDisabled(&dialog, -1, true);
    EXPECT_FALSE(isFakeDisabled(normal));
    EXPECT_FALSE(dialog.property("FakePalette").isValid());
    EXPECT_FALSE(disabled->property("FakePalette").isValid());
}

TEST(PelqaStyle, FakeDisabledIconsAreDrawnActive)
{
    installPelqaStyle();
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QStyleOption option;
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText,
                            option.palette.color(QPalette::Active, QPalette::WindowText));
    const QImage same = QApplication::style()->generatedIconPixmap(QIcon::Disabled, red, &option).toImage();
    EXPECT_EQ(same.pixelColor(4, 4), QColor(Qt::red));
    QStyleOption plain;
    plain.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    const QImage greyed = QApplication::style()->generatedIconPixmap(QIcon::Disabled, red, &plain).toImage();
    EXPECT_NE(greyed.pixelColor(4, 4), QColor(Qt::red));
}

} // namespace
} // namespace Pelqa::Style
