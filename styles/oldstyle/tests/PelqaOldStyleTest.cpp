// PelqaOldStyle: a proxy that owns a base of its own, slider metrics taken from the skin images
// (and the base's when an image is missing), and sliders drawn from the five images alone.

#include "styles/oldstyle/PelqaOldStyle.h"

#include "styles/PelqaStyle.h"
#include "styles/tests/TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QSet>
#include <QSlider>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <memory>

namespace Pelqa::Style {
namespace {

const QString skinDirectory = QStringLiteral(":/OldStyle/skin/");

// The skins as the files hold them, read without the style.
QImage skin(const char* name)
{
    TestApplication::ensure();
    return QImage(skinDirectory + QLatin1String(name)).convertToFormat(QImage::Format_ARGB32);
}

QSet<QRgb> opaqueColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y));
    return colours;
}

class NoSkinOldStyle : public PelqaOldStyle {
public:
    bool loadPixmap(const char*, QPixmap& out) const override
    {
        out = QPixmap();
        return false;
    }
};

QStyleOptionSlider sliderOption(const QRect& rect, Qt::Orientation orientation, int value,
                                QSlider::TickPosition ticks = QSlider::NoTicks)
{
    QStyleOptionSlider option;
    option.rect = rect;
    option.state = QStyle::State_Enabled |
        (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
    option.orientation = orientation;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = value;
    option.tickPosition = ticks;
    option.subControls = QStyle::SC_All;
    return option;
}

TEST(PelqaOldStyle, OwnsAFreshBaseAndLeavesTheInstalledStyleAlone)
{
    TestApplication::ensure();
    QApplication::setStyle(new PelqaStyle);
    const QPointer<QStyle> installed = QApplication::style();
    auto* old = new PelqaOldStyle;
    ASSERT_TRUE(old->baseStyle());
    EXPECT_NE(old->baseStyle(), installed.data());
    EXPECT_EQ(old->baseStyle()->parent(), old) << "the proxy owns its base";
    EXPECT_EQ(old->objectName(), QLatin1String("PelqaOldStyle"));
    EXPECT_EQ(old->resourcePath(), QLatin1String(":/OldStyle/"));
    delete old;
    EXPECT_FALSE(installed.isNull()) << "deleting the proxy must not delete the application style";
}

TEST(PelqaOldStyle, SliderMetricsAreTheSkinSizesOrTheBaseOnesWhenMissing)
{
    const QImage handle = skin("slider_brush.png");
    const QImage groove = skin("slider_grey_brush.png");
    ASSERT_FALSE(handle.isNull());
    ASSERT_FALSE(groove.isNull());
    PelqaOldStyle style;
    NoSkinOldStyle missing;
    const QStyleOptionSlider horizontal = sliderOption(QRect(0, 0, 200, 30), Qt::Horizontal, 0);
    const QStyleOptionSlider vertical = sliderOption(QRect(0, 0, 30, 150), Qt::Vertical, 0);
    const QStyleOption plain;
    const struct {
        QStyle::PixelMetric metric;
        const QStyleOption* option;
        int expected;
    } cases[] = {
        {QStyle::PM_SliderThickness, &horizontal, handle.height()},
        {QStyle::PM_SliderThickness, nullptr, handle.height()},
        {QStyle::PM_SliderControlThickness, &horizontal, groove.height()},
        {QStyle::PM_SliderLength, &horizontal, handle.width()},
        {QStyle::PM_SliderSpaceAvailable, &horizontal, 200 - handle.width()},
        {QStyle::PM_SliderSpaceAvailable, &vertical, 150 - handle.width()},
        {QStyle::PM_SliderSpaceAvailable, &plain, 0},
        {QStyle::PM_SliderTickmarkOffset, &plain, 0},
        {QStyle::PM_SliderTickmarkOffset, &horizontal,
         style.baseStyle()->pixelMetric(QStyle::PM_SliderTickmarkOffset, &horizontal)},
    };
    // Another style's skin of the same relative name must not be taken for the old one.
    QPixmapCache::clear();
    QPixmapCache::insert(QStringLiteral("skin/slider_brush.png"), QPixmap(3, 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << c.metric);
        EXPECT_EQ(style.pixelMetric(c.metric, c.option), c.expected);
        const bool fromSkin = c.metric != QStyle::PM_SliderTickmarkOffset && c.option != &plain;
        if (fromSkin) {
            EXPECT_EQ(missing.pixelMetric(c.metric, c.option),
                      missing.baseStyle()->pixelMetric(c.metric, c.option))
                << "a missing skin gives the base style's metric";
        }
    }
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(skinDirectory + QLatin1String("slider_brush.png"), &cached))
        << "skins are cached by their full path, so measuring does not decode them every time";
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
}

TEST(PelqaOldStyle, SliderSizeAddsTheTickOffsetPerSide)
{
    PelqaOldStyle style;
    const int thickness = skin("slider_brush.png").height();
    const struct {
        Qt::Orientation orientation;
        QSlider::TickPosition ticks;
        int sides;
    } cases[] = {{Qt::Horizontal, QSlider::NoTicks, 0},
                 {Qt::Horizontal, QSlider::TicksAbove, 1},
                 {Qt::Horizontal, QSlider::TicksBothSides, 2},
                 {Qt::Vertical, QSlider::TicksRight, 1}};
    for (const auto& c : cases) {
        const QStyleOptionSlider option = sliderOption(QRect(0, 0, 120, 40), c.orientation, 0, c.ticks);
        const int offset = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &option);
        const QSize size = style.sizeFromContents(QStyle::CT_Slider, &option, QSize(84, 84));
        const int expected = thickness + c.sides * offset;
        if (c.orientation == Qt::Horizontal)
            EXPECT_EQ(size, QSize(84, expected)) << c.ticks;
        else
            EXPECT_EQ(size, QSize(expected, 84)) << c.ticks;
    }
}

// Every painted pixel comes from one of the five images; along the groove there is no gap, the
// filled image lies left of the handle and the empty one right of it, wherever the slider sits
// and whatever its value.
TEST(PelqaOldStyle, RenderedSliderShowsOnlyItsFiveImages)
{
    const QImage filled = skin("slider_blue_brush.png"), empty = skin("slider_grey_brush.png"),
                 left = skin("slider_left_brush.png"), right = skin("slider_right_brush.png"),
                 knob = skin("slider_brush.png");
    const QSet<QRgb> filledColours = opaqueColours(filled) + opaqueColours(left);
    const QSet<QRgb> emptyColours = opaqueColours(empty) + opaqueColours(right);
    const QSet<QRgb> knobColours = opaqueColours(knob);
    const QSet<QRgb> all = filledColours + emptyColours + knobColours;
    ASSERT_FALSE(filledColours.intersects(emptyColours)) << "the test tells the halves by colour";

    PelqaOldStyle style;
    const struct {
        QRect rect;
        Qt::Orientation orientation;
        int value;
    } cases[] = {{{0, 0, 200, 24}, Qt::Horizontal, 0},    {{0, 0, 200, 24}, Qt::Horizontal, 50},
                 {{0, 0, 200, 24}, Qt::Horizontal, 100},  {{53, 11, 160, 24}, Qt::Horizontal, 0},
                 {{53, 11, 160, 24}, Qt::Horizontal, 70}, {{53, 11, 160, 24}, Qt::Horizontal, 100},
                 {{10, 10, 24, 120}, Qt::Vertical, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.rect.x() << " value " << c.value);
        const QStyleOptionSlider option = sliderOption(c.rect, c.orientation, c.value);
        QImage image(260, 150, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            style.drawComplexControl(QStyle::CC_Slider, &option, &painter);
        }
        int painted = 0, foreign = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                ++painted;
                foreign += !all.contains(pixel);
            }
        EXPECT_EQ(foreign, 0);
        if (c.orientation == Qt::Vertical) {
            EXPECT_EQ(painted, 0) << "vertical sliders without ticks draw nothing";
            continue;
        }
        const QRect groove =
            style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, nullptr);
        const QRect handle =
            style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, nullptr);
        const int y = groove.center().y();
        for (int x = groove.left(); x <= groove.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const QSet<QRgb>& expected = x < handle.left() ? filledColours
                : x > handle.right()                       ? emptyColours
                                                           : knobColours;
            ASSERT_TRUE(expected.contains(pixel)) << "groove column " << x;
        }
    }
}

} // namespace
} // namespace Pelqa::Style
