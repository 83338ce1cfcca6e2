// PelqaStyle's drawing and measuring: metrics at several scales, primitives, control elements
// and complex controls, including the inputs that used to divide by zero, loop or draw along
// the wrong axis.

#include "styles/PelqaDrawing.h"
#include "styles/PelqaOptions.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/tests/TestApplication.h"
#include "styles/tests/TestImages.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace Pelqa::Style {
namespace {

// Each call returns a fresh style at the given scale. The pixmap cache is cleared first so pixmaps
// cached by an earlier style or scale are not picked up by this one.
std::unique_ptr<PelqaStyle> makeStyle(double scale)
{
    // A QApplication must exist before any widget or style is built, so every helper and test
    // calls this first.
    TestApplication::ensure();
    QPixmapCache::clear();
    auto style = std::make_unique<PelqaStyle>();
    style->setScale(scale);
    return style;
}

// A style whose skin images are all missing.
class NoSkinStyle : public PelqaStyle {
public:
    // Every skin lookup fails and hands back a null pixmap, whatever name is asked for. The style
    // then has to size indicators and grips from its designed sizes alone.
    bool loadPixmap(const char*, QPixmap& out) const override
    {
        out = QPixmap();
        return false;
    }
};

TEST(PelqaMetrics, ScaledMetricsAndShapes)
{
    // One row per check. The shape goes into the widget's "pelqaShape" property, and an empty
    // shape means the widget has no particular shape.
    struct Case {
        double scale;
        const char* shape;
        QStyle::PixelMetric metric;
        int expected;
    };
    // Metrics do not all grow with the scale. ScrollMini stays 7 at both 1.0 and 1.25, while the
    // default extent goes from 15 to 17.
    const Case cases[] = {
        {1.0, "", QStyle::PM_ScrollBarExtent, 15},
        {1.0, "ScrollMini", QStyle::PM_ScrollBarExtent, 7},
        {1.0, "ScrollMidi", QStyle::PM_ScrollBarExtent, 11},
        {1.25, "", QStyle::PM_ScrollBarExtent, 17},
        {1.25, "ScrollMini", QStyle::PM_ScrollBarExtent, 7},
        {1.25, "ScrollMidi", QStyle::PM_ScrollBarExtent, 13},
        {1.0, "", QStyle::PM_SmallIconSize, 16},
        {1.0, "IconMenu", QStyle::PM_SmallIconSize, 21},
        {2.0, "ToolButton", QStyle::PM_SmallIconSize, 58},
        {1.0, "", QStyle::PM_IndicatorWidth, 12},
        // Skins load at the installed style's scale, so only 1.0 here (the screen tests run
        // the installed style at larger scales).
        {1.0, "", QStyle::PM_SizeGripSize, 16},
    };
    // Each case builds its own style, so its scale and cleared cache affect only that row. The
    // widget is the only source of the shape, since no option is passed.
    for (const Case& c : cases) {
        auto style = makeStyle(c.scale);
        QWidget widget;
        widget.setProperty("pelqaShape", QString::fromLatin1(c.shape));
        EXPECT_EQ(style->pixelMetric(c.metric, nullptr, &widget), c.expected)
            << "metric " << c.metric << " shape '" << c.shape << "' at " << c.scale;
    }
}

// One skinless style is reused and only its scale changes. Each value is the designed size times
// the scale, truncated: 12 becomes 24 and 16 becomes 32 at 2.0.
TEST(PelqaMetrics, MissingSkinsFallBackToDesignedSizes)
{
    TestApplication::ensure();
    NoSkinStyle style;
    for (double scale : {1.0, 2.0}) {
        style.setScale(scale);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth), int(12 * scale));
        EXPECT_EQ(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), int(12 * scale));
        EXPECT_EQ(style.pixelMetric(QStyle::PM_SizeGripSize), int(16 * scale));
        QStyleOption option;
        // The size grip's size ignores the empty contents size it is given: 15 x 16, or 30 x 32 at
        // scale 2.0.
        EXPECT_EQ(style.sizeFromContents(QStyle::CT_SizeGrip, &option, QSize()), QSize(int(15 * scale), int(16 * scale)));
    }
}

TEST(PelqaMetrics, ContentSizesTitleBarAndSpacing)
{
    // The push button's height depends only on the scale: 19 at 1.0 and 37 at 2.0. This holds even
    // with a 40-point font and a 60-pixel contents height.
    for (const auto& [scale, height] : {std::pair{1.0, 19}, std::pair{2.0, 37}}) {
        auto style = makeStyle(scale);
        QPushButton button(QStringLiteral("Go"));
        QFont big = button.font();
        big.setPointSize(40);
        button.setFont(big);
        QStyleOptionButton option;
        option.initFrom(&button);
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(30, 60), &button).height(), height)
            << "whatever its font, at " << scale;
        // The title bar keeps a floor of 30 pixels per unit of scale. This holds both with no
        // option and with a 4-point font in the option's metrics.
        EXPECT_GE(style->pixelMetric(QStyle::PM_TitleBarHeight), int(30 * scale));
        QStyleOption tiny;
        tiny.fontMetrics = QFontMetrics(QFont(QStringLiteral("Sans"), 4));
        EXPECT_GE(style->pixelMetric(QStyle::PM_TitleBarHeight, &tiny), int(30 * scale));
    }
    auto style = makeStyle(1.0);
    // Spacing between pairs of control types is fixed per pair and orientation, and is not derived
    // from any widget.
    EXPECT_EQ(style->layoutSpacing(QSizePolicy::RadioButton, QSizePolicy::RadioButton, Qt::Vertical), 1);
    EXPECT_EQ(style->layoutSpacing(QSizePolicy::CheckBox, QSizePolicy::CheckBox, Qt::Vertical), 2);
    EXPECT_EQ(style->layoutSpacing(QSizePolicy::Label, QSizePolicy::ComboBox, Qt::Horizontal), 5);
    EXPECT_EQ(style->layoutSpacing(QSizePolicy::LineEdit, QSizePolicy::ButtonBox, Qt::Vertical), 11);

    // A menu with shape "IconMenu" keeps at least the small icon size for its icon column.
    QMenu menu;
    menu.setProperty("pelqaShape", QStringLiteral("IconMenu"));
    QStyleOptionMenuItem item;
    item.initFrom(&menu);
    // Set after initFrom, since initFrom only fills the generic fields (state, direction, rect,
    // palette, font metrics). These two settings survive the second initFrom call below.
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.maxIconWidth = 0;
    const int iconMenuWidth = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10), &menu).width();
    QMenu plain;
    item.initFrom(&plain);
    const int plainWidth = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10), &plain).width();
    // The same 40-pixel contents get 21 extra pixels in an icon menu and 14 in a plain one.
    EXPECT_EQ(iconMenuWidth, 40 + 21);
    EXPECT_EQ(plainWidth, 40 + 14);
}

// The glow's fast distance against a brute-force search over the whole neighbourhood.
TEST(PelqaPainters, TextGlowMatchesBruteForce)
{
    // Five opaque pixels form the text, including two neighbours at (3, 4) and (4, 4). The sizes
    // are odd so no axis is symmetric.
    QImage text(23, 17, QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    for (const QPoint& p : {QPoint(3, 4), QPoint(4, 4), QPoint(11, 8), QPoint(20, 15), QPoint(12, 2)})
        text.setPixel(p, qRgba(0, 0, 0, 255));
    // The brute force counts only alpha above 20 as text. A pixel of exactly 20 must therefore
    // both receive glow and give none.
    text.setPixel(6, 12, qRgba(0, 0, 0, 20)); // too faint to count as text
    const QColor colour(10, 200, 30);
    for (int radius : {1, 3, 5}) {
        const QImage glow = textGlow(text, radius, colour);
        // Only squared distances below (radius + 1)² glow. With radius 3 the limit is 16, so a
        // square's corner at offset (3, 3), squared distance 18, stays clear.
        const int limit = (radius + 1) * (radius + 1);
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x) {
                int alpha = 0;
                // Text pixels themselves get no glow; only transparent or faint pixels are
                // searched.
                if (qAlpha(text.pixel(x, y)) <= 20) {
                    int best = limit;
                    for (int yy = y - radius; yy <= y + radius; ++yy)
                        for (int xx = x - radius; xx <= x + radius; ++xx)
                            if (text.rect().contains(xx, yy) && qAlpha(text.pixel(xx, yy)) > 20)
                                best = std::min(best, (xx - x) * (xx - x) + (yy - y) * (yy - y));
                    if (best < limit) {
                        // The fade peaks at half the limit's root. With radius 1 and limit 4: a
                        // direct neighbour gives best = 1, t = 0 and alpha 128. A diagonal gives
                        // best = 2, t ≈ 0.414 and alpha round(0.343 × 128) = 44.
                        const double t = std::abs(0.5 - std::sqrt(double(best) / limit)) * 2.0;
                        alpha = qRound((1.0 - t) * (1.0 - t) * 128.0);
                    }
                }
                // ASSERT stops at the first mismatching pixel rather than flooding the output for
                // a whole image.
                ASSERT_EQ(qAlpha(glow.pixel(x, y)), alpha) << "radius " << radius << " at " << x << "," << y;
                if (alpha > 0) {
                    // The colour is only checked where the glow shows, because a zero-alpha
                    // pixel's colour carries no meaning.
                    ASSERT_EQ(qRed(glow.pixel(x, y)), colour.red());
                }
            }
    }
}

TEST(PelqaPrimitives, ArrowsAndCheckBoxes)
{
    auto style = makeStyle(1.0);
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    option.palette = style->standardPalette();

    // A 1-pixel-wide rectangle in the middle of a 5-pixel image. Any stray arrow pixel to either
    // side would show up in the painted bounds.
    QImage thin = blank(5, 20);
    {
        QPainter p(&thin);
        option.rect = QRect(2, 0, 1, 20);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p);
    }
    EXPECT_TRUE(paintedBounds(thin).isNull()) << "a 1-pixel rectangle gets no arrow";

    QImage image = blank(10, 20);
    {
        QPainter p(&image);
        option.rect = QRect(0, 0, 10, 20);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p);
    }
    const QRect bounds = paintedBounds(image);
    ASSERT_FALSE(bounds.isNull());
    // Together with the bottom check, this confines the painted rows to 5..14 of the 20.
    EXPECT_GE(bounds.top(), 5);
    EXPECT_LE(bounds.bottom(), 14) << "the 10-pixel arrow sits in the middle of 20 rows";

    // A tristate box shows the partial image whatever its on state.
    auto draw = [&](QStyle::State state) {
        QImage out = blank(12, 12);
        QPainter p(&out);
        QStyleOptionButton box;
        box.palette = option.palette;
        box.rect = QRect(0, 0, 12, 12);
        box.state = QStyle::State_Enabled | state;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p);
        return out;
    };
    const QImage partial = draw(QStyle::State_NoChange);
    // NoChange wins over On: adding On must not change a single pixel. On alone must differ, and
    // the partial image must not be empty.
    EXPECT_EQ(draw(QStyle::State_NoChange | QStyle::State_On), partial);
    EXPECT_NE(draw(QStyle::State_On), partial);
    EXPECT_FALSE(paintedBounds(partial).isNull());
}

TEST(PelqaPrimitives, DegenerateRectanglesDrawNothingAndDoNotCrash)
{
    auto style = makeStyle(1.0);
    QImage image = blank(20, 20);
    QPainter p(&image);
    QStyleOptionToolBar bar;
    bar.palette = style->standardPalette();
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    QStyleOption handle;
    handle.palette = bar.palette;
    // A zero-size rectangle, a zero-height one and one with negative width and height.
    for (const QRect& r : {QRect(0, 0, 0, 0), QRect(0, 0, 9, 0), QRect(5, 5, -3, -4)}) {
        handle.rect = r;
        // The handle is drawn once horizontal and once with no state flags, so both orientations
        // meet each degenerate rectangle.
        handle.state = QStyle::State_Horizontal;
        style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, &p);
        handle.state = {};
        style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, &p);
        QStyleOptionFrame frame;
        frame.palette = bar.palette;
        frame.rect = r;
        // A 2-pixel sunken line, so every shape in the list has a width to subtract from a
        // rectangle that has no room.
        frame.lineWidth = 2;
        frame.state = QStyle::State_Sunken;
        for (auto shape : {QFrame::Box, QFrame::Panel, QFrame::WinPanel, QFrame::HLine}) {
            frame.frameShape = shape;
            style->drawControl(QStyle::CE_ShapedFrame, &frame, &p);
        }
    }
    // The painter is ended so that all drawing on the image is finished before its pixels are
    // read.
    p.end();
    EXPECT_TRUE(paintedBounds(image).isNull());
}

// Progress bar of 100 x 20 at scale 1.0: the inner area is 96 pixels wide, 16 high.
QImage drawProgress(const PelqaStyle& style, int minimum, int maximum, int progress)
{
    // Only the contents are drawn, on an opaque white ground. Any pixel that is not white is
    // therefore fill.
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 100, 20);
    bar.palette = style.standardPalette();
    bar.state = QStyle::State_Enabled;
    bar.minimum = minimum;
    bar.maximum = maximum;
    bar.progress = progress;
    style.drawControl(QStyle::CE_ProgressBarContents, &bar, &p);
    return image;
}

// With 50 of 0..100 the fill should cover 48 of the 96 inner columns, from x = 2 to x = 49.
TEST(PelqaControls, ProgressBars)
{
    auto style = makeStyle(1.0);
    const QImage half = drawProgress(*style, 0, 100, 50);
    // Row 10 is the middle of the 20 rows, inside the 16-pixel-high inner area.
    const int row = 10;
    int filled = 0;
    int gaps = 0;
    int last = -1;
    for (int x = 0; x < 100; ++x) {
        // Every non-white column counts as fill. A white column counts as a gap only after some
        // fill has started at x ≥ 2 and before x = 50.
        if (half.pixel(x, row) != qRgb(255, 255, 255)) {
            ++filled;
            last = x;
        } else if (last >= 2 && x < 2 + 48) {
            ++gaps;
        }
    }
    EXPECT_EQ(last, 2 + 48 - 1) << "half of the 96-pixel inner area, from x = 2";
    // Fill plus gaps spanning exactly 48 columns means nothing was drawn before x = 2 or after x =
    // 49.
    EXPECT_EQ(filled + gaps, 48);
    EXPECT_GE(gaps, 2) << "squares have 1-pixel gaps between them";

    // Empty or reversed ranges and ranges near INT_MAX neither divide by zero nor overflow.
    struct Range {
        int minimum, maximum, progress;
        bool anyFill;
    };
    // Equal and reversed ranges draw no fill. In INT_MIN..INT_MAX the span does not fit in an int,
    // and progress 1000 of 100 lies past the maximum; both must still fill.
    for (const Range& r : {Range{5, 5, 5, false}, Range{10, 3, 4, false}, Range{INT_MIN, INT_MAX, INT_MAX, true},
                           Range{0, INT_MAX, INT_MAX / 2, true}, Range{0, 100, 1000, true}}) {
        const QImage image = drawProgress(*style, r.minimum, r.maximum, r.progress);
        // Column 3, just inside the inner area that starts at x = 2, tells whether any fill was
        // drawn at all.
        EXPECT_EQ(image.pixel(3, row) != qRgb(255, 255, 255), r.anyFill) << r.minimum << ".." << r.maximum;
    }
    // The label of such bars: drawn without overflow (the sanitizer builds check the arithmetic).
    QImage label(100, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&label);
    for (const Range& r : {Range{INT_MIN, INT_MIN + 1, INT_MAX, true}, Range{INT_MAX, INT_MIN, 0, false},
                           Range{7, 7, 7, false}}) {
        QStyleOptionProgressBar bar;
        bar.rect = label.rect();
        bar.palette = style->standardPalette();
        bar.state = QStyle::State_Enabled;
        bar.minimum = r.minimum;
        bar.maximum = r.maximum;
        bar.progress = r.progress;
        bar.text = QStringLiteral("50%");
        bar.textVisible = true;
        style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &p);
    }
}

TEST(PelqaControls, BusyBlockEntersMovesAndWraps)
{
    // Inner area from x = 2, 96 wide; block 82 wide (scale 1.0).
    struct Case {
        int step, start;
    };
    // The block moves one pixel per step, starting fully left of the area at 2 - 82 = -80. At step
    // 82 it reaches x = 2, and at step 177 it reaches x = 97, the last inner column. The cycle is
    // 96 + 82 = 178 steps. So step 178 starts over at -80, and step 178 000 + 5 lands 5 pixels in,
    // at -75.
    for (const Case& c : {Case{0, 2 - 82}, Case{1, 2 - 81}, Case{82, 2}, Case{177, 97}, Case{178, 2 - 82},
                          Case{178 * 1000 + 5, 2 - 77}}) {
        EXPECT_EQ(busyBlockStart(2, 96, 82, c.step), c.start) << "step " << c.step;
    }
    // With both widths 0 the cycle length would be 0. The start must then simply be the area's
    // left edge.
    EXPECT_EQ(busyBlockStart(2, 0, 0, 7), 2) << "an empty bar and block neither divide by zero nor move";
}

TEST(PelqaControls, SeparatorKeepsItsRuleClearOfTheText)
{
    auto style = makeStyle(1.0);
    QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    QStyleOptionMenuItem item;
    item.rect = image.rect();
    item.palette = style->standardPalette();
    item.state = QStyle::State_Enabled;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.text = QStringLiteral("Group");
    item.font = QApplication::font();
    // The same metrics are used below to find where the text ends, so the drawing and the check
    // agree on its width.
    item.fontMetrics = QFontMetrics(item.font);
    style->drawControl(QStyle::CE_MenuItem, &item, &p);
    p.end();
    // The top-right corner serves as the background colour, far from both the text and the rule's
    // middle row.
    const QRgb background = image.pixel(199, 0);
    int first = -1;
    // Scans the middle row, (0 + 19) / 2 = 9, skipping every column up to 5 plus the text's
    // advance. The first other pixel left after that is the rule's start.
    for (int x = 0; x < 200; ++x)
        if (image.pixel(x, (0 + 19) / 2) != background && first < 0 && x > 5 + item.fontMetrics.horizontalAdvance(item.text))
            first = x;
    // The rule begins 5 pixels after that skipped region.
    EXPECT_EQ(first, 5 + 5 + item.fontMetrics.horizontalAdvance(item.text));
}

TEST(PelqaComplexControls, ButtonWidthsAndScrollBars)
{
    auto style = makeStyle(1.0);
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 19);
    // The combo box arrow is as wide as the 19-pixel-high box.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow).width(), 19);
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 20);
    spin.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    const QRect up = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp);
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown);
    // Each spin button is 19 wide and takes half of the 20-pixel height.
    EXPECT_EQ(up.width(), 19);
    EXPECT_EQ(down.width(), 19);
    EXPECT_EQ(up.height(), 10);
    EXPECT_EQ(down.height(), 10);

    // A bar whose minimum equals its maximum draws disabled and has no slider.
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(7, 7);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.rect = QRect(0, 0, 200, 15);
    option.minimum = option.maximum = 7;
    option.subControls = QStyle::SC_All;
    // Clearing Enabled matches a bar whose range is empty.
    option.state &= ~QStyle::State_Enabled;
    EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider).isValid());
    // Nor has a disabled bar with a range: its slider is not the base style's either.
    QStyleOptionSlider ranged = option;
    ranged.maximum = 107;
    ranged.pageStep = 10;
    EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &ranged, QStyle::SC_ScrollBarSlider).isValid());
    // Drawn from an enabled option it still shows no slider: the middle is the plain page.
    option.state |= QStyle::State_Enabled;
    option.palette = style->standardPalette();
    QImage empty(200, 15, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    {
        QPainter p(&empty);
        style->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
    }
    // With minimum equal to maximum, even an enabled option paints the middle of the bar in the
    // plain Window colour.
    EXPECT_EQ(QColor(empty.pixel(100, 7)), option.palette.color(QPalette::Window));

    // Arrow depth in lines by shape: 4, 3 and 2 at scale 1.0.
    for (const auto& [shape, depth] : {std::pair{"", 4}, std::pair{"ScrollMidi", 3}, std::pair{"ScrollMini", 2}}) {
        QScrollBar shaped(Qt::Horizontal);
        shaped.setProperty("pelqaShape", QString::fromLatin1(shape));
        QStyleOptionSlider arrow;
        arrow.initFrom(&shaped);
        arrow.orientation = Qt::Horizontal;
        arrow.state |= QStyle::State_Enabled | QStyle::State_Horizontal;
        arrow.rect = QRect(0, 0, 15, 15);
        QImage image = blank(15, 15);
        QPainter p(&image);
        style->drawControl(QStyle::CE_ScrollBarSubLine, &arrow, &p, &shaped);
        p.end();
        // The ink is entry 59 of the style's extended palette, looked up with the option's
        // BrightText colour as the fallback argument.
        const QRgb ink = style->extendedPalette()->value(59, arrow.palette.color(QPalette::BrightText).rgba());
        int columns = 0;
        // A column counts once if any pixel inside the 1-pixel border matches the ink's RGB. Alpha
        // is masked off, because the drawn pixels may blend differently.
        for (int x = 1; x < 14; ++x)
            for (int y = 1; y < 14; ++y)
                if ((image.pixel(x, y) & 0xffffff) == (ink & 0xffffff)) {
                    ++columns;
                    break;
                }
        EXPECT_EQ(columns, depth) << shape;
    }
}

// Draws a styled tool button onto a grey ground; returns the picture.
QImage drawToolButton(const PelqaStyle& style, QToolButton& button, QStyle::State extra)
{
    // The grey ground lets both a panel and white or coloured text show up against it.
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.palette = style.standardPalette();
    // Enabled and MouseOver from the widget are cleared, so only the extra flags decide them. The
    // tests can then draw disabled or hovered at will.
    option.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver);
    option.state |= extra;
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    option.toolButtonStyle = button.toolButtonStyle();
    // Only the button part is asked for, without any menu arrow.
    option.subControls = QStyle::SC_ToolButton;
    option.font = button.font();
    option.fontMetrics = button.fontMetrics();
    QPainter p(&image);
    // The widget is passed so the style can read its "pelqaShape" property.
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &p, &button);
    return image;
}

TEST(PelqaComplexControls, AboutBoxButtons)
{
    auto style = makeStyle(1.0);
    const QRgb ground = qRgb(128, 128, 128);

    // "AboutButton" with an icon: no panel, white text at the bottom, 10 pixels above the edge.
    QToolButton about;
    about.setProperty("pelqaShape", QStringLiteral("AboutButton"));
    about.resize(120, 80);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    about.setIcon(QIcon(red));
    about.setIconSize(QSize(16, 16));
    about.setText(QStringLiteral("Product page"));
    about.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QImage aboutImage = drawToolButton(*style, about, QStyle::State_Enabled);
    EXPECT_EQ(aboutImage.pixel(0, 0), ground);
    EXPECT_EQ(aboutImage.pixel(119, 79), ground) << "no panel behind an icon button";
    // White here means all three channels above 200. The grey ground and the red icon both fall
    // outside that test.
    const QRect white = boundsWhere(aboutImage, [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; });
    ASSERT_FALSE(white.isNull());
    // The text's lowest row must lie between 62 and 69: at least 10 pixels above the 80-pixel
    // button's bottom edge, and at most 8 above that line.
    EXPECT_LE(white.bottom(), 80 - 10 - 1);
    EXPECT_GE(white.bottom(), 80 - 10 - 8) << "the text sits on the bottom margin";
    EXPECT_FALSE(boundsWhere(aboutImage, [](QRgb c) { return c == qRgb(255, 0, 0); }).isNull()) << "icon drawn";

    // A text-only "None" button glows while hovered and enabled only.
    QToolButton link;
    link.setProperty("pelqaShape", QStringLiteral("None"));
    link.resize(120, 30);
    link.setText(QStringLiteral("Visit"));
    link.setToolButtonStyle(Qt::ToolButtonTextOnly);
    link.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto inked = [&](QStyle::State state) {
        // Returns the bounding box of every pixel that differs from the grey ground under the
        // given state.
        return boundsWhere(drawToolButton(*style, link, state), [&](QRgb c) { return c != ground; });
    };
    const QRect still = inked(QStyle::State_Enabled);
    const QRect hovered = inked(QStyle::State_Enabled | QStyle::State_MouseOver);
    const QRect disabledHover = inked(QStyle::State_MouseOver);
    ASSERT_FALSE(still.isNull());
    // The hovered drawing must cover at least everything drawn when still, and reach more than 4
    // pixels wider.
    EXPECT_TRUE(hovered.contains(still));
    EXPECT_GT(hovered.width(), still.width() + 4) << "the glow reaches past the text";
    // Hover without Enabled must give exactly the same bounds as a disabled button with no hover.
    EXPECT_EQ(disabledHover, inked({})) << "no glow on a disabled button";
}

QStyleOptionSlider sliderOption(Qt::Orientation orientation, int minimum, int maximum, int interval)
{
    // A 200 x 40 or 40 x 200 slider with ticks above and every sub-control. Only horizontal
    // sliders carry State_Horizontal, and sliderPosition is left at its default.
    QStyleOptionSlider slider;
    slider.orientation = orientation;
    slider.state = QStyle::State_Enabled | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
    slider.rect = orientation == Qt::Horizontal ? QRect(0, 0, 200, 40) : QRect(0, 0, 40, 200);
    slider.minimum = minimum;
    slider.maximum = maximum;
    slider.tickInterval = interval;
    slider.singleStep = 1;
    slider.pageStep = 10;
    slider.tickPosition = QSlider::TicksAbove;
    slider.subControls = QStyle::SC_All;
    return slider;
}

TEST(PelqaComplexControls, SliderTicksAndHitTest)
{
    auto style = makeStyle(1.0);
    // Ticks at 0, 5 and 10: the one at 0 has zero length, so two columns show a tick.
    QStyleOptionSlider slider = sliderOption(Qt::Horizontal, 0, 10, 5);
    // A white Window colour makes the background white, so only tick pixels differ from the
    // white-filled image.
    slider.palette.setColor(QPalette::Window, Qt::white);
    slider.subControls = QStyle::SC_SliderTickmarks;
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        style->drawComplexControl(QStyle::CC_Slider, &slider, &p);
    }
    int tickColumns = 0;
    // A column counts once when any of its 40 pixels is not white.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++tickColumns;
                break;
            }
    EXPECT_EQ(tickColumns, 3) << "0, 5 and 10 (the tick at 0 is only its shaded end point)";

    // Interval 0 with a single step of 0, and ranges near INT_MAX, finish.
    for (auto [minimum, maximum] : {std::pair{0, 0}, std::pair{0, INT_MAX}, std::pair{INT_MIN, INT_MAX},
                                    std::pair{INT_MAX - 1, INT_MAX}}) {
        // Each pass opens its own painter on the used image, and nothing is checked. Interval 0
        // together with single step 0 leaves no spacing to step ticks by, and the extreme ranges
        // stress the arithmetic. Every call must still return.
        QStyleOptionSlider wild = sliderOption(Qt::Horizontal, minimum, maximum, 0);
        wild.singleStep = 0;
        QPainter p(&image);
        style->drawComplexControl(QStyle::CC_Slider, &wild, &p);
    }

    // The handle wins over the groove below it; vertical sliders put the band across x.
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QStyleOptionSlider option = sliderOption(orientation, 0, 100, 10);
        option.sliderPosition = 50;
        const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
        const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
        // The centre of the handle and groove overlap is a point both claim. The hit test must
        // give the handle precedence there.
        const QPoint both = handle.intersected(groove).center();
        ASSERT_TRUE(handle.intersects(groove));
        EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_Slider, &option, both), QStyle::SC_SliderHandle);
        if (orientation == Qt::Vertical) {
            // The vertical groove must run along y, not along x.
            EXPECT_GT(groove.height(), groove.width());
        }
        // The handle's band lies across the groove: thin along the slider, wide across it.
        option.subControls = QStyle::SC_SliderHandle;
        // Only the handle is drawn, onto a blank image the size of the whole slider.
        QImage drawn = blank(option.rect.width(), option.rect.height());
        {
            QPainter p(&drawn);
            style->drawComplexControl(QStyle::CC_Slider, &option, &p);
        }
        const QRect band = paintedBounds(drawn);
        ASSERT_FALSE(band.isNull());
        EXPECT_TRUE(handle.contains(band));
        // A horizontal slider's painted band fills the handle's full width but less than its
        // height. A vertical slider swaps the two.
        if (orientation == Qt::Vertical) {
            EXPECT_EQ(band.height(), handle.height());
            EXPECT_LT(band.width(), handle.width());
        } else {
            EXPECT_EQ(band.width(), handle.width());
            EXPECT_LT(band.height(), handle.height());
        }
    }
}

// Custom elements read only their own option types: any other option draws nothing (no cast to
// a type the option is not), their own option draws.
TEST(PelqaCustomElements, OwnOptionsDrawOthersDrawNothing)
{
    auto style = makeStyle(1.0);
    const QPalette palette = style->standardPalette();
    // Takes any option type by value, sets the shared fields and returns the copy, so each custom
    // option keeps its own type.
    auto prepared = [&](auto option) {
        option.rect = QRect(0, 0, 64, 64);
        option.palette = palette;
        option.state = QStyle::State_Enabled;
        return option;
    };
    // A triangle well inside the 64-pixel square, so a drawn arrow leaves painted pixels.
    StyleOptionArrowButton arrow = prepared(StyleOptionArrowButton());
    arrow.arrow = QPolygon({QPoint(10, 10), QPoint(50, 10), QPoint(30, 40)});
    StyleOptionToolBarArea area = prepared(StyleOptionToolBarArea());
    StyleOptionSwatch swatch = prepared(StyleOptionSwatch());
    swatch.colour = Qt::red;
    StyleOptionTabButton tab = prepared(StyleOptionTabButton());
    tab.selected = true;
    tab.text = QStringLiteral("Tab");
    StyleOptionPaletteCell cell = prepared(StyleOptionPaletteCell());
    cell.colour = Qt::blue;
    cell.frameWidth = 2;
    cell.radius = 6;
    StyleOptionRoundedFrame rounded = prepared(StyleOptionRoundedFrame());
    StyleOptionIconButton iconButton = prepared(StyleOptionIconButton());
    QPixmap red(16, 16);
    red.fill(Qt::red);
    iconButton.icon = QIcon(red);
    StyleOptionDockArea dockArea = prepared(StyleOptionDockArea());
    dockArea.area = Qt::LeftDockWidgetArea;
    StyleOptionDockTitle title = prepared(StyleOptionDockTitle());
    StyleOptionBrush brush = prepared(StyleOptionBrush());
    brush.brush = Qt::green;
    StyleOptionColorSlider colorSlider = prepared(StyleOptionColorSlider());
    colorSlider.brush = Qt::yellow;
    colorSlider.position = 0.5;
    StyleOptionDockLayout layout = prepared(StyleOptionDockLayout());
    // Gives the first area one entry, a 30-pixel rectangle with 1-pixel margins, so the layout has
    // something to draw.
    layout.areas[0].append({QRect(4, 4, 30, 30), QMargins(1, 1, 1, 1)});

    enum Kind { Primitive, Control, Complex };
    // n is the offset from the matching CustomBase value, and own is the option type that element
    // reads.
    struct Case {
        Kind kind;
        int n;
        const QStyleOption* own;
    };
    // Complex elements 7 and 8 both read the brush option.
    const Case cases[] = {
        {Primitive, 5, &arrow}, {Control, 1, &area}, {Control, 3, &swatch}, {Control, 4, &tab},
        {Control, 5, &cell}, {Control, 6, &rounded}, {Complex, 2, &iconButton}, {Complex, 3, &layout},
        {Complex, 4, &dockArea}, {Complex, 6, &title}, {Complex, 7, &brush}, {Complex, 8, &brush},
        {Complex, 9, &colorSlider},
    };
    // Two strangers: a bare complex option, and a slider option of an unrelated type.
    QStyleOptionComplex stranger = prepared(QStyleOptionComplex());
    QStyleOptionSlider slider = prepared(QStyleOptionSlider());
    auto draw = [&](const Case& c, const QStyleOption* option) {
        QImage image = blank(64, 64);
        QPainter p(&image);
        if (c.kind == Primitive)
            style->drawPrimitive(QStyle::PrimitiveElement(QStyle::PE_CustomBase + c.n), option, &p);
        else if (c.kind == Control)
            style->drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + c.n), option, &p);
        else
            style->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + c.n),
                                      static_cast<const QStyleOptionComplex*>(option), &p);
        p.end();
        return paintedBounds(image);
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(draw(c, c.own).isNull()) << "kind " << c.kind << " element " << c.n;
        // Complex elements must draw nothing for either stranger. The other elements are tried
        // with the slider option, which is not theirs.
        if (c.kind == Complex) {
            EXPECT_TRUE(draw(c, &stranger).isNull()) << "element " << c.n;
            EXPECT_TRUE(draw(c, &slider).isNull()) << "element " << c.n;
        } else {
            EXPECT_TRUE(draw(c, &slider).isNull()) << "kind " << c.kind << " element " << c.n;
        }
    }
}

} // namespace
} // namespace Pelqa::Style
