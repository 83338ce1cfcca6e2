// ModernStyle and ModernGray: identity and skins, metrics, hints and the window mask, content
// sizes and rectangles (scroll bars over the widest ranges, spin boxes without step buttons),
// and polish/unpolish with the bold fonts across a scale change.

#include "styles/ModernDrawing.h"
#include "styles/ModernStyle.h"
#include "styles/UIScale.h"
#include "styles/spinbox/PelqaSpinBox.h"
#include "styles/tests/TestApplication.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListView>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace Pelqa::Style {
namespace {

template <typename Style>
std::unique_ptr<Style> makeStyle(double scale)
{
    TestApplication::ensure();
    auto style = std::make_unique<Style>();
    style->setScale(scale);
    return style;
}

TEST(ModernStyle, IdentityAndSkinsOfBothLooks)
{
    TestApplication::ensure();
    const struct {
        const char* name;
        const char* directory;
    } looks[] = {{"ModernStyle", ":/Styles/ModernStyle/"}, {"ModernGray", ":/Styles/ModernGray/"}};
    for (const auto& look : looks) {
        std::unique_ptr<QStyle> style(createStyle(QString::fromLatin1(look.name)));
        auto* modern = qobject_cast<ModernStyle*>(style.get());
        ASSERT_TRUE(modern) << look.name;
        EXPECT_TRUE(modern->isModernStyle());
        EXPECT_EQ(modern->objectName(), QLatin1String(look.name));
        EXPECT_EQ(modern->resourcePath(), QLatin1String(look.directory));
        // Every colour role the drawing reads is in the look's own files.
        const QPalette standard = modern->standardPalette();
        EXPECT_NE(standard.color(QPalette::Window), QPalette().color(QPalette::Window)) << look.name;
        EXPECT_EQ(modern->extendedPalette()->size(), 116) << look.name;
        // Skins and arrows that polish and the drawing load from the look's own directory.
        for (const char* file : {"components/arrow_down-normal.svg", "components/arrow_down-checked.svg",
                                 "components/arrow_down-disabled.svg", "skin/checkbox-partial-hovered.svg",
                                 "skin/radiobutton-checked-disabled.svg", "skin/top-icon-closew-normal-clicked.svg",
                                 "std/settings-normal.svg", "texttab/bold-normal.svg", "Docking/menu_c-normal.svg",
                                 "other/star-normal.svg"}) {
            EXPECT_FALSE(QImage(QLatin1String(look.directory) + QLatin1String(file)).isNull())
                << look.directory << file;
        }
    }
    EXPECT_FALSE(QImage(QStringLiteral(":/Styles/ModernStyle/std/MessageBoxWarning.svg")).isNull());
    EXPECT_FALSE(QImage(QStringLiteral(":/Styles/ModernGray/std/MessageBoxWarning-normal.svg")).isNull());
    EXPECT_FALSE(QImage(QStringLiteral(":/Styles/ModernGray/skin/top-icon-help.png")).isNull());
}

TEST(ModernStyle, MetricsOfBothLooksAtTwoScales)
{
    struct Case {
        double scale;
        const char* shape;
        QStyle::PixelMetric metric;
        int expected;
    };
    const auto custom = [](int n) { return QStyle::PixelMetric(QStyle::PM_CustomBase + n); };
    const Case cases[] = {
        {1.0, "", QStyle::PM_ScrollBarExtent, 12},
        {1.0, "ScrollMini", QStyle::PM_ScrollBarExtent, 9},
        {1.0, "ScrollMidi", QStyle::PM_ScrollBarExtent, 9},
        {2.0, "", QStyle::PM_ScrollBarExtent, 18},
        {2.0, "ScrollMidi", QStyle::PM_ScrollBarExtent, 14},
        {1.0, "", QStyle::PM_ScrollBarSliderMin, 25},
        {2.0, "", QStyle::PM_ScrollBarSliderMin, 51},
        {1.5, "", QStyle::PM_SliderThickness, 22},
        {1.5, "", QStyle::PM_SliderLength, 22},
        {1.5, "", QStyle::PM_SliderControlThickness, 19},
        {2.0, "", QStyle::PM_SpinBoxFrameWidth, 2},
        {2.0, "", QStyle::PM_TabBarTabHSpace, 24},
        {2.0, "", QStyle::PM_TabBarTabVSpace, -1},
        {2.0, "", QStyle::PM_TabBarTabOverlap, 3},
        {2.0, "", QStyle::PM_TitleBarHeight, 30},
        {2.0, "", QStyle::PM_SliderTickmarkOffset, 0},
        {1.0, "", QStyle::PM_ToolBarFrameWidth, 1},
        {1.0, "TopBar", QStyle::PM_ToolBarFrameWidth, 0},
        {2.0, "", QStyle::PM_CheckBoxLabelSpacing, 8},
        {2.0, "", QStyle::PM_DockWidgetHandleExtent, 20},
        // The custom metrics stay at their pixel size; only 19 follows the scale.
        {2.0, "", custom(16), 233},
        {2.0, "", custom(19), 80},
        {2.0, "", custom(24), 62},
        {2.0, "", custom(27), 82},
        // The size grip is PelqaStyle's grip image less its shadow rows (skins at scale 1.0).
        {1.0, "", QStyle::PM_SizeGripSize, 16},
    };
    for (const Case& c : cases) {
        auto modern = makeStyle<ModernStyle>(c.scale);
        auto gray = makeStyle<ModernGray>(c.scale);
        QWidget widget;
        widget.setProperty("pelqaShape", QString::fromLatin1(c.shape));
        EXPECT_EQ(modern->pixelMetric(c.metric, nullptr, &widget), c.expected)
            << "metric " << c.metric << " shape '" << c.shape << "' at " << c.scale;
        EXPECT_EQ(gray->pixelMetric(c.metric, nullptr, &widget), c.expected) << "ModernGray, metric " << c.metric;
    }

    // Metrics that read their option.
    auto style = makeStyle<ModernStyle>(2.0);
    QStyleOptionTab tab;
    for (const auto& [shape, vspace, overlap] : {std::tuple{QTabBar::RoundedNorth, 24, 2},
                                                 std::tuple{QTabBar::TriangularWest, 12, 1}}) {
        tab.shape = shape;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), vspace);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), overlap);
    }
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 203, 20);
    EXPECT_EQ(style->pixelMetric(custom(27), &bar), 51);
    QStyleOptionSlider slider;
    slider.orientation = Qt::Vertical;
    slider.rect = QRect(0, 0, 30, 100);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 99 - 30 + 1);
}

TEST(ModernStyle, HintsAndWindowMask)
{
    auto style = makeStyle<ModernStyle>(1.0);
    EXPECT_EQ(style->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition), 1);
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolButton_PopupDelay), 400);
    QStyleOptionComboBox combo;
    combo.editable = false;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    combo.editable = true;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup), 0);
    // Hints the look does not list come from QCommonStyle, not from PelqaStyle.
    EXPECT_EQ(style->styleHint(QStyle::SH_Menu_SubMenuPopupDelay),
              style->QCommonStyle::styleHint(QStyle::SH_Menu_SubMenuPopupDelay));

    // The mask through the hint: a title bar of 100 x 60 at interface scale 1 loses 8-pixel
    // corners; the answer is 1 with or without a mask return.
    QStyleOptionTitleBar title;
    title.rect = QRect(10, 20, 100, 60);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &title), 1);
    EXPECT_EQ(mask.region, modernWindowMask(QSize(100, 60), 8));

    struct Case {
        QSize size;
        int corner;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    const Case cases[] = {
        {{100, 60}, 8, {{8, 1}, {1, 8}, {50, 30}, {99, 30}, {91, 58}}, {{0, 0}, {3, 3}, {97, 2}, {2, 57}, {98, 58}}},
        // Cuts wider than half the smaller side are clamped: the outline stays a convex shape
        // instead of crossing itself into a bow tie.
        {{10, 4}, 8, {{5, 1}, {2, 2}, {8, 2}}, {{0, 0}, {9, 0}, {0, 3}, {9, 3}}},
        {{1, 1}, 8, {{0, 0}}, {}},
        {{0, 5}, 8, {}, {{0, 0}}},
        {{-3, 5}, 8, {}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        const QRegion region = modernWindowMask(c.size, c.corner);
        for (const QPoint& p : c.inside)
            EXPECT_TRUE(region.contains(p)) << c.size.width() << "x" << c.size.height() << " at " << p.x() << "," << p.y();
        for (const QPoint& p : c.outside)
            EXPECT_FALSE(region.contains(p)) << c.size.width() << "x" << c.size.height() << " at " << p.x() << "," << p.y();
        if (c.size.width() < 1 || c.size.height() < 1)
            EXPECT_TRUE(region.isEmpty());
        else
            EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(region.boundingRect()));
    }
}

TEST(ModernStyle, ContentSizes)
{
    auto style = makeStyle<ModernStyle>(1.0);
    QPushButton left;
    left.setProperty("pelqaShape", QStringLiteral("PushLeft"));
    QStyleOptionButton button;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(80, 10), &left), QSize(80 + 1 + 10, 25));
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(20, 10), &left), QSize(76, 25));
    QPushButton text(QStringLiteral("Apply"));
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(80, 10), &text).width(), 80 + 10 + 20);

    auto twice = makeStyle<ModernStyle>(2.0);
    QComboBox twin;
    twin.setProperty("fixedWidthTwinCombo", true);
    QStyleOptionComboBox combo;
    const QSize plain = twice->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(50, 10));
    EXPECT_EQ(plain.height(), 47);
    EXPECT_EQ(twice->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(50, 10), &twin).width(), plain.width() + 40);
    QStyleOptionSpinBox spin;
    EXPECT_EQ(twice->sizeFromContents(QStyle::CT_SpinBox, &spin, QSize(10, 10)), QSize(124, 47));

    // Scroll bars lose a pixel of thickness per side whose line the widget turns off.
    QStyleOptionSlider bar;
    bar.orientation = Qt::Vertical;
    QScrollBar plainBar;
    QScrollBar oneSide;
    oneSide.setProperty("noScrollLeftBorder", true);
    QScrollBar bothSides;
    bothSides.setProperty("noScrollLeftBorder", true);
    bothSides.setProperty("noScrollRightBorder", true);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(), &plainBar), QSize(12, 25));
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(), &oneSide), QSize(11, 25));
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(), &bothSides), QSize(10, 25));
    bar.orientation = Qt::Horizontal;
    QScrollBar noDown;
    noDown.setProperty("noDownBorder", true);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &bar, QSize(), &noDown), QSize(25, 11));

    QStyleOptionMenuItem separator;
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &separator, QSize(40, 10)).height(), 3);
}

// The slider fills the share of the bar that the page is of range plus page, at least the
// minimum length, whatever the range; the pages are exactly what the slider leaves.
TEST(ModernStyle, ScrollBarSliderAndPagesOverEveryRange)
{
    auto style = makeStyle<ModernStyle>(1.0);
    struct Case {
        int minimum, maximum, pageStep, position;
        int length; // expected slider length along a 200-pixel bar
    };
    const int m = 25;
    const Case cases[] = {
        {0, 100, 100, 0, 100},
        {0, 100, 0, 50, m},
        {5, 5, 10, 5, 200},
        {0, 300, 100, 300, 50},
        {INT_MIN, INT_MAX, INT_MAX, 0, m},
        {INT_MIN, INT_MAX, 0, INT_MAX, m},
        {0, INT_MAX, INT_MAX, INT_MAX / 2, m},
        {0, 1000, INT_MAX, 1000, 199},
        {100, 0, 10, 50, m},
        {-50, 50, 1, -50, m},
    };
    for (const bool horizontal : {true, false}) {
        for (const Case& c : cases) {
            QStyleOptionSlider bar;
            bar.state = QStyle::State_Enabled;
            bar.orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
            bar.rect = horizontal ? QRect(10, 4, 200, 12) : QRect(4, 10, 12, 200);
            bar.minimum = c.minimum;
            bar.maximum = c.maximum;
            bar.pageStep = c.pageStep;
            bar.sliderPosition = c.position;
            const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider);
            const QRect sub = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubPage);
            const QRect add = style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddPage);
            const int along = horizontal ? slider.width() : slider.height();
            const int start = horizontal ? slider.left() : slider.top();
            const int end = horizontal ? slider.right() : slider.bottom();
            EXPECT_EQ(along, c.length) << c.minimum << ".." << c.maximum << " page " << c.pageStep;
            EXPECT_GE(start, 10);
            EXPECT_LE(end, 209);
            // The pages end where the slider starts and start where it ends.
            if (sub.isValid())
                EXPECT_EQ(horizontal ? sub.right() : sub.bottom(), start - 1);
            else
                EXPECT_EQ(start, 10);
            if (add.isValid())
                EXPECT_EQ(horizontal ? add.left() : add.top(), end + 1);
            else
                EXPECT_EQ(end, 209);
            EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddLine).isEmpty());
            EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubLine).isEmpty());
        }
    }
    // A disabled bar has no slider.
    QStyleOptionSlider disabled;
    disabled.rect = QRect(0, 0, 200, 12);
    disabled.maximum = 100;
    disabled.pageStep = 10;
    disabled.state = {};
    EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &disabled, QStyle::SC_ScrollBarSlider).isValid());
}

TEST(ModernStyle, SpinComboAndSliderRectangles)
{
    auto style = makeStyle<ModernStyle>(1.0);
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 23);
    spin.frame = true;
    spin.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    // No step buttons are drawn, so there is nothing to click on: a click on the frame must not
    // step the value.
    QSpinBox plain;
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, &plain).isEmpty());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown, &plain).isEmpty());
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, &plain),
              QRect(QPoint(2, 0), QPoint(77, 20)));
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_SpinBox, &spin, QPoint(1, 10), &plain), QStyle::SC_SpinBoxFrame);
    // With a single drop-down arrow the down button is the square at the right end.
    QSpinBox arrow;
    arrow.setProperty("SpinBoxDownArrow", true);
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, &arrow).isEmpty());
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown, &arrow),
              QRect(80 - 1 - 16 - 2 + 2, 0, 23, 23));
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, &arrow),
              QRect(QPoint(8, 0), QPoint(61, 20)));

    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 23);
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              QRect(QPoint(103, 1), QPoint(118, 21)));
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField),
              QRect(QPoint(2, 2), QPoint(103, 20)));
    combo.direction = Qt::RightToLeft;
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow).left(), 1);

    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 115, 15);
    slider.maximum = 100;
    slider.sliderPosition = 100;
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle),
              QRect(QPoint(101, 1), QPoint(113, 13)));
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove), QRect(0, 0, 115, 15));
}

// Install a style at a scale, as the program does, without the screen's cap (the offscreen
// screen fits nothing above 1.0): the scale is set on the installed style and the
// application font follows it.
void setInstalledScale(double scale)
{
    auto* style = qobject_cast<PelqaStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    style->setScale(scale);
    applyFontSizeScaled(qApp);
}

TEST(ModernStyle, PolishBoldsAndUnpolishRestoresAcrossScaleChanges)
{
    TestApplication::ensure();
    applyUIScale(createStyle(QStringLiteral("ModernStyle")), 1.0);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Go"));
    auto* tree = new QTreeView;
    auto* list = new QListView;
    auto* spin = new QDoubleSpinBox;
    auto* box = new QGroupBox(QStringLiteral("Box"));
    auto* unbold = new QComboBox;
    unbold->setProperty("unBoldFont", true);
    auto* wrapped = new GUI::PelqaSpinBox;
    auto* wrappedDouble = new GUI::PelqaSpinBoxDbl;
    for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(tree), static_cast<QWidget*>(list),
                       static_cast<QWidget*>(spin), static_cast<QWidget*>(box), static_cast<QWidget*>(unbold),
                       static_cast<QWidget*>(wrapped), static_cast<QWidget*>(wrappedDouble)})
        layout->addWidget(w);
    // The wrappers' own boxes, as the style finds them.
    auto inner = [](QWidget* wrapper) {
        return wrapper->findChild<QAbstractSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
    };
    window.ensurePolished();
    for (QWidget* w : window.findChildren<QWidget*>())
        w->ensurePolished();
    const int base = qApp->font().pixelSize();
    ASSERT_GT(base, 0);

    for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(tree), static_cast<QWidget*>(list),
                       static_cast<QWidget*>(spin)})
        EXPECT_EQ(w->font().weight(), 75) << w->metaObject()->className();
    EXPECT_EQ(unbold->font().weight(), 50);
    EXPECT_TRUE(box->isFlat());
    EXPECT_EQ(spin->alignment(), Qt::AlignCenter);
    EXPECT_EQ(inner(wrapped)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(inner(wrappedDouble)->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(tree->testAttribute(Qt::WA_Hover));
    // Polish put the arrows into the cache, from the look's own directory.
    QPixmap arrow;
    EXPECT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/ModernStyle/components/arrow_down-normal.svg"), &arrow));

    // A scale change keeps the bold weight and reaches the pixel size.
    setInstalledScale(1.5);
    EXPECT_EQ(button->font().weight(), 75);
    EXPECT_EQ(button->font().pixelSize(), int(12 * 1.5));
    EXPECT_EQ(tree->font().pixelSize(), int(12 * 1.5));

    // Unpolish (another style installed) gives every bold widget its normal weight back.
    applyUIScale(createStyle(QStringLiteral("PelqaStyle")), 1.0);
    for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(tree), static_cast<QWidget*>(list),
                       static_cast<QWidget*>(spin)})
        EXPECT_EQ(w->font().weight(), 50) << w->metaObject()->className();
    EXPECT_FALSE(box->isFlat());
    EXPECT_EQ(spin->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_TRUE(inner(wrapped)->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(inner(wrappedDouble)->alignment() & Qt::AlignLeft);
    EXPECT_EQ(button->font().pixelSize(), 12);

    // ... and later scale changes still reach them.
    setInstalledScale(2.0);
    EXPECT_EQ(button->font().pixelSize(), 24);
    EXPECT_EQ(list->font().pixelSize(), 24);
    EXPECT_EQ(button->font().weight(), 50);
    setInstalledScale(1.0);
}

} // namespace
} // namespace Pelqa::Style
