// The kit's shared painters and ModernStyle's drawing: panel and shadow extents, the lightened
// skin image, skin and arrow selection by state, ModernGray's brighter arrows, and the custom
// elements with a wrong option or no widget.

#include "styles/ModernStyle.h"
#include "styles/PanelPainters.h"
#include "styles/PelqaOptions.h"
#include "styles/SkinNames.h"
#include "styles/UIScale.h"
#include "styles/tests/TestApplication.h"
#include "styles/tests/TestImages.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTemporaryDir>
#include <qdrawutil.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Pelqa::Style {
namespace {

TEST(PanelPainters, DropShadowExtentsAndFade)
{
    TestApplication::ensure();
    // Size 4, no overlap, 30 %: the shadow starts 4 pixels in (k = 4/2 + 2), reaches 4 pixels
    // past the right and bottom edges and leaves the rectangle itself untouched.
    QImage image = blank(120, 80);
    {
        QPainter p(&image);
        drawDropShadow(&p, QRect(QPoint(0, 0), QPoint(95, 55)), 4, 0, 0.3);
    }
    EXPECT_TRUE(QRect(4, 4, 100 - 4 + 1, 60 - 4 + 1).contains(paintedBounds(image))) << "bounds";
    EXPECT_TRUE(paintedBounds(image.copy(0, 0, 96, 56)).isNull()) << "inside the rectangle";
    // Bottom edge x 8..95 and right edge y 8..55: from 30 % down to nothing over 4 pixels.
    EXPECT_NEAR(qAlpha(image.pixel(50, 56)), 0.3 * 255, 12);
    EXPECT_NEAR(qAlpha(image.pixel(96, 30)), 0.3 * 255, 12);
    EXPECT_GT(qAlpha(image.pixel(50, 57)), qAlpha(image.pixel(50, 59)));
    EXPECT_GT(qAlpha(image.pixel(97, 30)), qAlpha(image.pixel(99, 30)));
    EXPECT_EQ(qAlpha(image.pixel(50, 61)), 0);
    EXPECT_EQ(qAlpha(image.pixel(101, 30)), 0);
    // Corner squares start at (96, 4), (96, 56) and (4, 56).
    EXPECT_GT(qAlpha(image.pixel(96, 7)), 0);
    EXPECT_EQ(qAlpha(image.pixel(96, 3)), 0);
    EXPECT_GT(qAlpha(image.pixel(7, 56)), 0);
    EXPECT_EQ(qAlpha(image.pixel(3, 56)), 0);

    // With an overlap the corners stay solid up to the overlap from their centre.
    QImage overlap = blank(120, 80);
    {
        QPainter p(&overlap);
        drawDropShadow(&p, QRect(QPoint(0, 0), QPoint(95, 55)), 4, 4, 0.5);
    }
    EXPECT_NEAR(qAlpha(overlap.pixel(93, 53)), 0.5 * 255, 3) << "bottom-right corner, 2 pixels from its centre";

    // Nothing to draw: no shadow, no message, no division by zero.
    for (const auto& [size, lap] : {std::pair{0, 0}, std::pair{-3, 3}, std::pair{4, -1}, std::pair{-1, -1}}) {
        MessageCapture messages;
        QImage none = blank(40, 40);
        {
            QPainter p(&none);
            drawDropShadow(&p, QRect(0, 0, 20, 20), size, lap, 0.3);
        }
        EXPECT_TRUE(paintedBounds(none).isNull()) << size << "," << lap;
        EXPECT_TRUE(messages.lines().isEmpty()) << size << "," << lap;
    }
}

TEST(PanelPainters, StylePanel)
{
    TestApplication::ensure();
    QPalette palette;
    palette.setColor(QPalette::Midlight, QColor(10, 200, 30));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, Qt::black);

    // Radius 0 and Plain is Qt's plain rectangle in Midlight.
    QImage ours = blank(30, 20);
    QImage qt = blank(30, 20);
    {
        QPainter p(&ours);
        qDrawStylePanel(&p, QRect(2, 2, 20, 12), palette, QFrame::Plain, 2, nullptr, 0);
        QPainter q(&qt);
        qDrawPlainRect(&q, QRect(2, 2, 20, 12), palette.color(QPalette::Midlight), 2);
    }
    EXPECT_EQ(ours, qt);

    // Empty, negative and line widths below zero: nothing drawn; the invalid ones say so.
    struct Case {
        QRect rect;
        int lineWidth;
        bool warns;
    };
    for (const Case& c : {Case{QRect(0, 0, 0, 10), 1, false}, Case{QRect(0, 0, 10, 0), 1, false},
                          Case{QRect(5, 5, -4, 10), 1, true}, Case{QRect(5, 5, 10, -4), 1, true},
                          Case{QRect(0, 0, 10, 10), -1, true}}) {
        for (const int shadow : {int(QFrame::Plain), int(QFrame::Sunken)}) {
            MessageCapture messages;
            QImage image = blank(30, 30);
            {
                QPainter p(&image);
                qDrawStylePanel(&p, c.rect, palette, shadow, c.lineWidth, nullptr, 4);
            }
            EXPECT_TRUE(paintedBounds(image).isNull());
            EXPECT_EQ(messages.lines().contains(QStringLiteral("qDrawStylePanel: Invalid parameters")), c.warns)
                << c.rect.width() << "x" << c.rect.height() << " line " << c.lineWidth;
        }
    }

    // On a device of ratio 2 the outline is drawn in device pixels: a 1-pixel line is 2 device
    // pixels wide and the panel covers exactly its rectangle; the corners are rounded at the
    // same size as on a plain device.
    for (const double ratio : {1.0, 2.0}) {
        QImage image(int(40 * ratio), int(30 * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        const QBrush fill(Qt::blue);
        {
            QPainter p(&image);
            qDrawStylePanel(&p, QRect(5, 5, 30, 20), palette, QFrame::Sunken, 1, &fill, 4);
        }
        const QRect device(int(5 * ratio), int(5 * ratio), int(30 * ratio), int(20 * ratio));
        EXPECT_TRUE(device.adjusted(-1, -1, 1, 1).contains(paintedBounds(image))) << ratio;
        // The top edge is dark (sunken), the bottom edge light, each `ratio` device pixels
        // thick; the inside is the fill, with no black outline under it.
        const int midX = device.center().x();
        const int edge = int(ratio);
        for (int i = 0; i < edge; ++i) {
            EXPECT_LT(qGray(image.pixel(midX, device.top() + i)), 60) << ratio;
            EXPECT_GT(qGray(image.pixel(midX, device.bottom() - i)), 200) << ratio;
        }
        EXPECT_EQ(image.pixel(midX, device.top() + edge), QColor(Qt::blue).rgba()) << ratio;
        EXPECT_EQ(image.pixel(midX, device.center().y()), QColor(Qt::blue).rgba()) << ratio;
        // Rounded corners of the same size on both devices.
        EXPECT_LT(qAlpha(image.pixel(device.left() + edge - 1, device.top() + edge - 1)), 40) << "rounded corner at " << ratio;
    }
    // A device ratio that makes no sense is taken as 1.
    QImage odd = blank(40, 30);
    odd.setDevicePixelRatio(0);
    {
        QPainter p(&odd);
        qDrawStylePanel(&p, QRect(5, 5, 30, 20), palette, QFrame::Plain, 1, nullptr, 4);
    }
    EXPECT_TRUE(QRect(5, 5, 30, 20).contains(paintedBounds(odd)));
}

TEST(PanelPainters, LightenedPixmap)
{
    TestApplication::ensure();
    QPixmapCache::clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grey.png"));
    QImage grey(10, 6, QImage::Format_ARGB32);
    grey.fill(QColor(100, 100, 100));
    ASSERT_TRUE(grey.save(path));
    for (const auto& [factor, expected] : {std::pair{100, 100}, std::pair{150, 150}, std::pair{100, 100}}) {
        QImage image = blank(30, 20);
        {
            QPainter p(&image);
            drawLightenedPixmap(&p, path, factor, 15, 10);
        }
        EXPECT_EQ(paintedBounds(image), QRect(10, 7, 10, 6)) << factor;
        EXPECT_EQ(qRed(image.pixel(15, 10)), expected) << factor;
        EXPECT_EQ(qAlpha(image.pixel(15, 10)), 255) << factor;
    }
    QImage none = blank(30, 20);
    {
        QPainter p(&none);
        drawLightenedPixmap(&p, dir.filePath(QStringLiteral("missing.svg")), 150, 15, 10);
    }
    EXPECT_TRUE(paintedBounds(none).isNull());
}

TEST(ModernDrawing, SkinsByState)
{
    using S = QStyle;
    const struct {
        QStyle::State state;
        const char* checkBox;
        const char* radio;
    } cases[] = {
        {S::State_Enabled | S::State_Off, "skin/checkbox-normal.svg", "skin/radiobutton-normal.svg"},
        {S::State_Enabled | S::State_On | S::State_Sunken | S::State_MouseOver, "skin/checkbox-checked-clicked.svg",
         "skin/radiobutton-checked-clicked.svg"},
        {S::State_Enabled | S::State_On | S::State_MouseOver, "skin/checkbox-checked-hovered.svg",
         "skin/radiobutton-checked-hovered.svg"},
        {S::State_Enabled | S::State_Sunken, "skin/checkbox-normal-clicked.svg", "skin/radiobutton-normal-clicked.svg"},
        {S::State_On, "skin/checkbox-checked-disabled.svg", "skin/radiobutton-checked-disabled.svg"},
        {S::State_None, "skin/checkbox-normal-disabled.svg", "skin/radiobutton-normal-disabled.svg"},
        {S::State_NoChange | S::State_On, "skin/checkbox-partial-disabled.svg", "skin/radiobutton-checked-disabled.svg"},
        {S::State_Enabled | S::State_NoChange | S::State_Sunken | S::State_MouseOver, "skin/checkbox-partial-clicked.svg",
         "skin/radiobutton-normal-clicked.svg"},
        {S::State_Enabled | S::State_NoChange | S::State_MouseOver, "skin/checkbox-partial-hovered.svg",
         "skin/radiobutton-normal-hovered.svg"},
        {S::State_Enabled | S::State_NoChange | S::State_On, "skin/checkbox-partial.svg", "skin/radiobutton-checked.svg"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(checkBoxSkin(c.state), c.checkBox) << int(c.state);
        EXPECT_STREQ(radioButtonSkin(c.state), c.radio) << int(c.state);
        for (const char* look : {":/Styles/ModernStyle/", ":/Styles/ModernGray/", ":/Styles/PelqaStyle/"})
            EXPECT_FALSE(QImage(QLatin1String(look) + QLatin1String(c.checkBox)).isNull()) << look << c.checkBox;
    }
}

// The brightest channel value in the area: the arrow image is the lightest thing drawn there.
int brightest(const QImage& image, const QRect& area)
{
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, qMax(qMax(qRed(image.pixel(x, y)), qGreen(image.pixel(x, y))), qBlue(image.pixel(x, y))));
    return best;
}

struct ComboPicture {
    QImage image;
    QRect arrow;
};

ComboPicture drawCombo(QStyle::State state, bool editable)
{
    QStyle* style = QApplication::style();
    QComboBox combo;
    combo.setEditable(editable);
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.palette = style->standardPalette();
    option.state = state;
    option.editable = editable;
    option.rect = QRect(0, 0, 120, 23);
    option.subControls = QStyle::SC_All;
    ComboPicture picture{QImage(120, 23, QImage::Format_ARGB32_Premultiplied), QRect()};
    picture.image.fill(Qt::black);
    QPainter p(&picture.image);
    style->drawComplexControl(QStyle::CC_ComboBox, &option, &p, &combo);
    picture.arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
    return picture;
}

TEST(ModernDrawing, ComboBoxFillAndArrowByStateAndLook)
{
    TestApplication::ensure();
    using S = QStyle;
    // Arrow colours of the two looks' "normal", "checked" and "disabled" images (the grey
    // look's lightened by half again), and the fills.
    const struct {
        const char* look;
        int normal, checked, disabled;
    } looks[] = {{"ModernStyle", 207, 255, 112}, {"ModernGray", 210, 255, 135}};
    for (const auto& look : looks) {
        applyUIScale(createStyle(QString::fromLatin1(look.look)), 1.0);
        auto* style = qobject_cast<ModernStyle*>(QApplication::style());
        ASSERT_TRUE(style);
        const ExtendedPalette& ext = *style->extendedPalette();
        const struct {
            QStyle::State state;
            bool editable;
            int arrow;
            QColor fill;
        } cases[] = {
            {S::State_Enabled | S::State_MouseOver, true, look.normal, QColor::fromRgba(ext.value(83))},
            {S::State_Enabled | S::State_MouseOver, false, look.checked, QColor::fromRgba(ext.value(70))},
            {S::State_Enabled, false, look.normal, style->standardPalette().color(QPalette::Window)},
            {S::State_None, false, look.disabled, style->standardPalette().color(QPalette::Window)},
        };
        for (const auto& c : cases) {
            const ComboPicture picture = drawCombo(c.state, c.editable);
            EXPECT_NEAR(brightest(picture.image, picture.arrow), c.arrow, 8)
                << look.look << " state " << int(c.state) << " editable " << c.editable;
            EXPECT_EQ(QColor(picture.image.pixel(30, 11)), c.fill) << look.look << " state " << int(c.state);
        }
    }
    applyUIScale(createStyle(QStringLiteral("PelqaStyle")), 1.0);
}

// Every frame the modern looks draw is closed on all four sides, at both scales.
TEST(ModernDrawing, FramesAreClosedOnFourSides)
{
    TestApplication::ensure();
    using S = QStyle;
    struct Case {
        const char* name;
        int element; // a primitive, or a control element for shaped frames
        bool control;
        QFrame::Shape shape;
        S::State state;
        const char* property; // a "pelqaShape" when it starts with "Rounded", else a flag set true
    };
    const Case cases[] = {
        {"plain frame", S::PE_Frame, false, QFrame::NoFrame, S::State_None, nullptr},
        {"rounded box", S::PE_Frame, false, QFrame::NoFrame, S::State_Sunken, "RoundedBox"},
        {"rounded fill", S::PE_Frame, false, QFrame::NoFrame, S::State_Raised, "RoundedFill"},
        {"rounded fill back", S::PE_Frame, false, QFrame::NoFrame, S::State_None, "RoundedFillBack"},
        {"line edit", S::PE_FrameLineEdit, false, QFrame::NoFrame, S::State_None, nullptr},
        {"line edit focused", S::PE_FrameLineEdit, false, QFrame::NoFrame, S::State_HasFocus, nullptr},
        {"rounded line edit", S::PE_FrameLineEdit, false, QFrame::NoFrame, S::State_None, "qlineEditModernStyle"},
        {"rounded line edit focused", S::PE_FrameLineEdit, false, QFrame::NoFrame, S::State_HasFocus,
         "qlineEditModernStyle"},
        {"menu", S::PE_FrameMenu, false, QFrame::NoFrame, S::State_None, nullptr},
        {"dock widget", S::PE_FrameDockWidget, false, QFrame::NoFrame, S::State_None, nullptr},
        {"group box", S::PE_FrameGroupBox, false, QFrame::NoFrame, S::State_None, nullptr},
        {"status bar item", S::PE_FrameStatusBarItem, false, QFrame::NoFrame, S::State_None, nullptr},
        {"tab-widget pane", S::PE_FrameTabWidget, false, QFrame::NoFrame, S::State_None, nullptr},
        {"button", S::PE_PanelButtonCommand, false, QFrame::NoFrame, S::State_None, nullptr},
        {"square button", S::PE_PanelButtonCommand, false, QFrame::NoFrame, S::State_None, "RectangularPushButton"},
        {"focused button", S::PE_PanelButtonCommand, false, QFrame::NoFrame, S::State_HasFocus, nullptr},
        {"box", S::CE_ShapedFrame, true, QFrame::Box, S::State_None, nullptr},
        {"sunken box", S::CE_ShapedFrame, true, QFrame::Box, S::State_Sunken, nullptr},
        {"panel", S::CE_ShapedFrame, true, QFrame::Panel, S::State_Raised, nullptr},
        {"rounded panel", S::CE_ShapedFrame, true, QFrame::Panel, S::State_Sunken, "RoundedBox"},
        {"win panel", S::CE_ShapedFrame, true, QFrame::WinPanel, S::State_Sunken, nullptr},
        {"styled panel", S::CE_ShapedFrame, true, QFrame::StyledPanel, S::State_None, nullptr},
    };
    const QRect r(8, 8, 48, 32);
    for (const bool gray : {false, true}) {
        const std::unique_ptr<ModernStyle> style(gray ? new ModernGray : new ModernStyle);
        for (const double scale : {1.0, 2.0}) {
            style->setScale(scale);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << style->objectName().toStdString() << " at " << scale << ": "
                                                << c.name);
                QWidget widget;
                if (c.property && QByteArray(c.property).startsWith("Rounded"))
                    widget.setProperty("pelqaShape", QString::fromLatin1(c.property));
                else if (c.property)
                    widget.setProperty(c.property, true);
                QImage image = blank(r.right() + 9, r.bottom() + 9);
                QPainter p(&image);
                if (c.element == S::PE_FrameTabWidget) {
                    QStyleOptionTabWidgetFrame option;
                    option.rect = r;
                    option.palette = style->standardPalette();
                    option.state = c.state | S::State_Enabled;
                    style->drawPrimitive(S::PE_FrameTabWidget, &option, &p, &widget);
                } else if (c.element == S::PE_PanelButtonCommand) {
                    QStyleOptionButton option;
                    option.rect = r;
                    option.palette = style->standardPalette();
                    option.state = c.state | S::State_Enabled;
                    style->drawPrimitive(S::PE_PanelButtonCommand, &option, &p, &widget);
                } else {
                    QStyleOptionFrame option;
                    option.rect = r;
                    option.palette = style->standardPalette();
                    option.state = c.state | S::State_Enabled;
                    option.lineWidth = 1;
                    option.frameShape = c.shape;
                    if (c.control)
                        style->drawControl(S::ControlElement(c.element), &option, &p, &widget);
                    else
                        style->drawPrimitive(S::PrimitiveElement(c.element), &option, &p, &widget);
                }
                p.end();
                EXPECT_EQ(openSides(image, r, qRound(2 * scale) + 1).join(QStringLiteral(", ")).toStdString(), "");
            }
        }
    }
}

// Every custom element asked with an option that is not its own, or with no widget, draws
// nothing it should not and does not crash.
TEST(ModernDrawing, CustomElementsWithWrongOptionsOrNoWidget)
{
    TestApplication::ensure();
    ModernStyle style;
    const QStyleOption plain;
    QStyleOptionComplex complex;
    complex.rect = QRect(0, 0, 60, 40);
    QStyleOption wide;
    wide.rect = QRect(0, 0, 60, 40);
    auto empty = [](const std::function<void(QPainter*)>& draw) {
        QImage image = blank(60, 40);
        QPainter p(&image);
        draw(&p);
        p.end();
        return paintedBounds(image).isNull();
    };
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(empty([&](QPainter* p) {
            style.drawPrimitive(QStyle::PrimitiveElement(QStyle::PE_CustomBase + n), &wide, p, nullptr);
        })) << "PE custom " << n;
    // Custom control 2 is the popup panel, drawn from the widget's size for any option.
    for (int n : {1, 3, 4})
        EXPECT_TRUE(empty([&](QPainter* p) {
            style.drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + n), &wide, p, nullptr);
        })) << "CE custom " << n;
    for (int n = 3; n <= 9; ++n) {
        if (n == 5)
            continue; // reads nothing beyond the complex option
        EXPECT_TRUE(empty([&](QPainter* p) {
            style.drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + n), &complex, p, nullptr);
        })) << "CC custom " << n;
        // A plain option in a complex control's place: nothing, and nothing read past it.
        EXPECT_TRUE(empty([&](QPainter* p) {
            style.drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + n),
                                     static_cast<const QStyleOptionComplex*>(&plain), p, nullptr);
        })) << "CC custom " << n << " with a plain option";
    }

    // Their own records without a widget draw from the option alone.
    StyleOptionSwatch swatch;
    swatch.rect = QRect(0, 0, 40, 30);
    swatch.colour = Qt::red;
    swatch.focused = true;
    StyleOptionTabButton tab;
    tab.rect = QRect(0, 0, 60, 24);
    tab.text = QStringLiteral("Tab");
    tab.selected = true;
    StyleOptionToolBarArea area;
    area.rect = QRect(0, 0, 60, 40);
    area.handle = true;
    StyleOptionFloatingFrame floating;
    floating.frameSize = QSize(40, 20);
    StyleOptionDockTitle title;
    title.rect = QRect(0, 0, 60, 20);
    title.active = true;
    title.title = QStringLiteral("Title");
    title.steppedCorners = true;
    StyleOptionBrush pair;
    pair.rect = QRect(0, 0, 60, 60);
    pair.brush = QBrush(Qt::green);
    pair.foreground = Qt::red;
    pair.state |= QStyle::State_HasFocus;
    StyleOptionColorSlider ramp;
    ramp.rect = QRect(0, 0, 60, 30);
    ramp.brush = QBrush(Qt::blue);
    ramp.margin = 4;
    ramp.position = 0.5;
    const std::pair<const char*, std::function<void(QPainter*)>> drawn[] = {
        {"swatch", [&](QPainter* p) { style.drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + 3), &swatch, p); }},
        {"tab button", [&](QPainter* p) { style.drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + 4), &tab, p); }},
        {"tool-bar area", [&](QPainter* p) { style.drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + 1), &area, p); }},
        {"popup panel", [&](QPainter* p) { style.drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + 2), &wide, p); }},
        {"floating frame", [&](QPainter* p) { style.drawPrimitive(QStyle::PrimitiveElement(QStyle::PE_CustomBase + 6), &floating, p); }},
        {"dock title", [&](QPainter* p) { style.drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 6), &title, p); }},
        {"colour pair", [&](QPainter* p) { style.drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 7), &pair, p); }},
        {"colour ramp", [&](QPainter* p) { style.drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 9), &ramp, p); }},
    };
    for (const auto& [name, draw] : drawn)
        EXPECT_FALSE(empty(draw)) << name;
}

TEST(ModernDrawing, SliderBandFollowsTheOrientationAndTheGrooveRecord)
{
    TestApplication::ensure();
    ModernStyle style;
    const QColor left = QColor::fromRgba(style.extendedPalette()->value(89));
    for (const bool horizontal : {true, false}) {
        StyleOptionSliderGroove slider;
        slider.orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
        slider.upsideDown = false;
        slider.rect = horizontal ? QRect(0, 0, 100, 15) : QRect(0, 0, 15, 100);
        slider.maximum = 100;
        slider.sliderPosition = 100;
        slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        slider.state = QStyle::State_Enabled;
        slider.palette = style.standardPalette();
        QImage image = blank(100, 100);
        {
            QPainter p(&image);
            style.drawComplexControl(QStyle::CC_Slider, &slider, &p);
        }
        // The band lies along the slider, centred across it.
        const QPoint inBand = horizontal ? QPoint(40, 7) : QPoint(7, 40);
        const QPoint acrossBand = horizontal ? QPoint(7, 12) : QPoint(12, 7);
        EXPECT_EQ(QColor(image.pixel(inBand)), left) << horizontal;
        EXPECT_EQ(qAlpha(image.pixel(acrossBand)), 0) << horizontal;

        // A groove brush of the record replaces both band colours; a solid transparent one
        // keeps the style's.
        slider.groove = QBrush(Qt::magenta);
        QImage own = blank(100, 100);
        {
            QPainter p(&own);
            style.drawComplexControl(QStyle::CC_Slider, &slider, &p);
        }
        EXPECT_EQ(QColor(own.pixel(inBand)), QColor(Qt::magenta)) << horizontal;
        // A copy through Qt's own slider option is a plain slider again.
        const QStyleOptionSlider copy = slider;
        EXPECT_EQ(copy.version, 1);
    }
}

} // namespace
} // namespace Pelqa::Style
