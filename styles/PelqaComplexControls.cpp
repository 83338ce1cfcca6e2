// PelqaStyle's complex controls: spin boxes, combo boxes, scroll bars, sliders and group boxes,
// with their sub-control rectangles and hit tests (tool buttons are in PelqaToolButtons.cpp).

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaMetrics.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"

#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cstdint>

namespace Pelqa::Style {
namespace {

// Button fill and arrow colour of spin-box and combo-box buttons.
struct ButtonColours {
    // The fill is taken from the palette's Shadow colour by buttonColours.
    QColor fill;
    // The arrow uses BrightText from the Active group when the button is usable, and from the
    // Disabled group otherwise.
    QColor arrow;
};

// Unusable beats pressed, and pressed beats hovered. A disabled button gets Shadow darkened by
// 120, pressed lightens both colours by 130, and hover lightens both by 110.
ButtonColours buttonColours(const QStyleOption& option, bool usable, bool pressed, bool hovered)
{
    const QColor shadow = option.palette.color(QPalette::Shadow);
    QColor arrow = option.palette.color(usable ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
    if (!usable)
        return {shadow.darker(120), arrow};
    if (pressed)
        return {shadow.lighter(130), arrow.lighter(130)};
    if (hovered)
        return {shadow.lighter(110), arrow.lighter(110)};
    return {shadow, arrow};
}

// --- spin boxes ---

std::optional<QRect> spinBoxRect(const PelqaStyle& style, const QStyleOptionSpinBox& spin, QStyle::SubControl sub,
                                 const QWidget* widget)
{
    const int bw = style.scaledOdd(Metrics::spinButtonWidth);
    // Without a frame the inset is 1 pixel instead of the frame-width metric.
    const int fw = spin.frame ? style.pixelMetric(QStyle::PM_SpinBoxFrameWidth, &spin, widget) : 1;
    const QRect& r = spin.rect;
    // The up button takes rows top to top + half - 1, and the down button takes the rest. With
    // height 21, up gets 10 rows and down gets 11.
    const int half = r.height() / 2;
    const bool noButtons = spin.buttonSymbols == QAbstractSpinBox::NoButtons;
    QRect out;
    switch (sub) {
    case QStyle::SC_SpinBoxEditField:
        // On the button side the inset is the button width instead of the frame width, unless the
        // spin box has no buttons.
        out = r.adjusted(fw, fw, noButtons ? -fw : -bw, -fw);
        break;
    case QStyle::SC_SpinBoxUp:
        // With NoButtons the result is an empty QRect rather than std::nullopt; drawSpinBox skips
        // it through isValid.
        if (noButtons)
            return QRect();
        out = QRect(QPoint(r.right() - bw + 1, r.top()), QPoint(r.right(), r.top() + half - 1));
        break;
    case QStyle::SC_SpinBoxDown:
        if (noButtons)
            return QRect();
        out = QRect(QPoint(r.right() - bw + 1, r.top() + half), QPoint(r.right(), r.bottom()));
        break;
    case QStyle::SC_SpinBoxFrame:
        // The frame is the whole rect, so it needs no mirroring.
        return r;
    default:
        return std::nullopt;
    }
    // In right-to-left layouts the rect is mirrored within r, so the buttons move to the left
    // edge.
    return QStyle::visualRect(spin.direction, r, out);
}

void drawSpinBox(const PelqaStyle& style, const QStyleOptionSpinBox& spin, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    painter->setPen(activeMidlight(spin));
    painter->setBrush(spin.palette.color(QPalette::Base));
    painter->drawRect(spin.rect.adjusted(0, 0, -1, -1));
    const bool enabled = spin.state & QStyle::State_Enabled;
    for (const QStyle::SubControl sub : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        if (!(spin.subControls & sub))
            continue;
        // The button rect is fetched through the style's subControlRect, not spinBoxRect directly,
        // so the style's own result is used.
        const QRect b = style.subControlRect(QStyle::CC_SpinBox, &spin, sub, widget);
        if (!b.isValid())
            continue;
        const bool up = sub == QStyle::SC_SpinBoxUp;
        // A button is usable only if the box is enabled and its own step direction is enabled.
        const bool usable = enabled && (spin.stepEnabled & (up ? QAbstractSpinBox::StepUpEnabled
                                                               : QAbstractSpinBox::StepDownEnabled));
        // Pressed and hover looks apply only to the sub-control the option marks as active.
        const bool active = spin.activeSubControls & sub;
        const bool pressed = active && (spin.state & (QStyle::State_Sunken | QStyle::State_On));
        const bool hovered = active && (spin.state & QStyle::State_MouseOver);
        const ButtonColours colours = buttonColours(spin, usable, pressed, hovered);
        const PainterStateSaver buttonState(painter, false);
        painter->setClipRect(b);
        painter->setPen(activeMidlight(spin));
        painter->setBrush(colours.fill);
        // The down button's rectangle starts one pixel above b, so its top edge is clipped. The up
        // button's bottom edge is the single divider between them.
        if (up)
            painter->drawRect(QRect(b.topLeft(), QPoint(b.right() - 1, b.bottom())));
        else
            painter->drawRect(QRect(QPoint(b.left(), b.top() - 1), QPoint(b.right() - 1, b.bottom() - 1)));
        painter->setPen(colours.arrow);
        const QPoint c = b.center();
        // The up arrow moves down by 1 scaled pixel and the down arrow moves up by half of one, so
        // both move towards the divider.
        const int n = style.scaledInt(3);
        if (up)
            drawLineArrow(painter, QPoint(c.x(), c.y() + style.scaledInt(1)), 0, n, ArrowDirection::Up);
        else
            drawLineArrow(painter, QPoint(c.x(), c.y() - style.scaledInt(0.5)), 0, n, ArrowDirection::Down);
    }
}

// --- combo boxes ---

std::optional<QRect> comboBoxRect(const PelqaStyle& style, const QStyleOptionComboBox& combo, QStyle::SubControl sub,
                                  const QWidget* /*widget*/)
{
    const int bw = style.scaledOdd(Metrics::comboArrowWidth);
    // The frame width is asked for with no option or widget, so it does not depend on this combo
    // box.
    const int fw = style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, nullptr);
    const QRect& r = combo.rect;
    switch (sub) {
    case QStyle::SC_ComboBoxEditField:
        // The edit field is inset by the frame width and leaves bw + fw free on the right for the
        // arrow strip.
        return QStyle::visualRect(combo.direction, r, QRect(QPoint(r.left() + fw, r.top() + fw),
                                                            QPoint(r.right() - bw - fw, r.bottom() - fw)));
    case QStyle::SC_ComboBoxArrow:
        // The arrow strip is bw pixels wide at the right edge, full height, and mirrored to the
        // left in right-to-left layouts.
        return QStyle::visualRect(combo.direction, r, QRect(QPoint(r.right() - bw + 1, r.top()), r.bottomRight()));
    default:
        // Any other sub-control, such as the frame or the popup, gives std::nullopt.
        return std::nullopt;
    }
}

void drawComboBox(const PelqaStyle& style, const QStyleOptionComboBox& combo, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    painter->setPen(activeMidlight(combo));
    painter->setBrush(combo.palette.color(QPalette::Base));
    painter->drawRect(combo.rect.adjusted(0, 0, -1, -1));
    const QRect a = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, widget);
    const bool enabled = combo.state & QStyle::State_Enabled;
    // Pressed and hover here use the whole combo box's state, not its active sub-controls.
    const ButtonColours colours = buttonColours(combo, enabled, combo.state & (QStyle::State_Sunken | QStyle::State_On),
                                                combo.state & QStyle::State_MouseOver);
    painter->setBrush(colours.fill);
    // The pen is still the midlight from the frame, so the arrow button shares that border.
    painter->drawRect(QRect(a.topLeft(), QPoint(a.right() - 1, a.bottom() - 1)));
    painter->setPen(colours.arrow);
    // The arrow is centred in the strip and pushed down by 2 scaled pixels.
    drawLineArrow(painter, QPoint((a.left() + a.right()) / 2, (a.top() + a.bottom()) / 2 + style.scaledInt(2)), 0,
                  style.scaledInt(4), ArrowDirection::Down);
}

// --- scroll bars ---

std::optional<QRect> scrollBarRect(const PelqaStyle& style, const QStyleOptionSlider& bar, QStyle::SubControl sub,
                                   const QWidget* widget)
{
    // This style lays out no first or last buttons, so those sub-controls give std::nullopt.
    if (sub == QStyle::SC_ScrollBarFirst || sub == QStyle::SC_ScrollBarLast)
        return std::nullopt;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int e = style.pixelMetric(QStyle::PM_ScrollBarExtent, &bar, widget);
    const int m = style.pixelMetric(QStyle::PM_ScrollBarSliderMin, &bar, widget);
    // Under ScrollOver the add-line button is one pixel longer than the extent.
    const int t = hasShape(widget, Shape::ScrollOver) ? e + 1 : e;
    const QRect& r = bar.rect;
    const int a = horizontal ? r.left() : r.top();
    const int b = horizontal ? r.right() : r.bottom();
    // The track is the bar length minus two button extents, never negative. For example, a
    // horizontal bar from 0 to 199 with e = 16 gives length 168.
    const int length = std::max(0, b - a + 1 - 2 * e);
    const int g = scrollBarSliderLength(bar.minimum, bar.maximum, bar.pageStep, length, m);
    const bool enabled = bar.state & QStyle::State_Enabled;
    // p is the slider start, measured from a. The value is mapped into length - g and then moved
    // past the sub-line button. Continuing the example with g = 40 and a value halfway: 64 + 16 =
    // 80.
    const int p = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - g,
                                                  bar.upsideDown) + e;
    // q splits the sub page from the add page at the slider's centre, which is 100 in the example.
    // A disabled bar splits at the middle of the bar instead.
    const int q = enabled ? p + g / 2 : (b - a + 1) / 2;
    int from = 0;
    // from = 0 and to = -1 are defaults that every listed case overwrites.
    int to = -1;
    switch (sub) {
    case QStyle::SC_ScrollBarSubLine: from = a; to = a + e - 1; break;
    case QStyle::SC_ScrollBarAddLine: from = b - t + 1; to = b; break;
    case QStyle::SC_ScrollBarSubPage: from = a + e; to = a + q - 1; break;
    case QStyle::SC_ScrollBarAddPage: from = a + q; to = b - t; break;
    case QStyle::SC_ScrollBarSlider:
        if (!enabled)
            return QRect();
        from = a + p; to = a + p + g - 1;
        break;
    case QStyle::SC_ScrollBarGroove: from = a + e; to = b - e; break;
    default:
        return std::nullopt;
    }
    const QRect out = horizontal ? QRect(QPoint(from, r.top()), QPoint(to, r.bottom()))
                                 : QRect(QPoint(r.left(), from), QPoint(r.right(), to));
    // Valid rects are mirrored for right-to-left; an invalid one is returned as it is.
    return out.isValid() ? QStyle::visualRect(bar.direction, r, out) : out;
}

void drawScrollBar(const PelqaStyle& style, const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget)
{
    QStyleOptionSlider copy = bar;
    // A bar with no range is drawn as disabled, so its pages split at the middle and the slider is
    // left out.
    if (bar.minimum == bar.maximum)
        copy.state &= ~QStyle::State_Enabled;
    // The slider comes last so it is painted over the pages.
    static constexpr std::pair<QStyle::SubControl, QStyle::ControlElement> parts[] = {
        {QStyle::SC_ScrollBarSubLine, QStyle::CE_ScrollBarSubLine},
        {QStyle::SC_ScrollBarAddLine, QStyle::CE_ScrollBarAddLine},
        {QStyle::SC_ScrollBarSubPage, QStyle::CE_ScrollBarSubPage},
        {QStyle::SC_ScrollBarAddPage, QStyle::CE_ScrollBarAddPage},
        {QStyle::SC_ScrollBarFirst, QStyle::CE_ScrollBarFirst},
        {QStyle::SC_ScrollBarLast, QStyle::CE_ScrollBarLast},
        {QStyle::SC_ScrollBarSlider, QStyle::CE_ScrollBarSlider},
    };
    // whole keeps the full rect for measuring, since copy.rect is replaced by each part's rect.
    const QStyleOptionSlider whole = copy;
    const QStyle::State state = copy.state;
    for (const auto& [sub, element] : parts) {
        if (!(bar.subControls & sub))
            continue;
        copy.rect = style.subControlRect(QStyle::CC_ScrollBar, &whole, sub, widget);
        if (!copy.rect.isValid())
            continue;
        // The state is reset on every pass because the previous part may have cleared bits.
        copy.state = state;
        // Only the active sub-control keeps Sunken and MouseOver, so just one part shows press or
        // hover.
        if (!(bar.activeSubControls & sub))
            copy.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
        style.drawControl(element, &copy, painter, widget);
    }
}

// --- sliders ---

std::optional<QRect> sliderRect(const PelqaStyle& style, const QStyleOptionSlider& slider, QStyle::SubControl sub,
                                const QWidget* widget)
{
    const int o = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider, widget);
    const int c = style.pixelMetric(QStyle::PM_SliderControlThickness, &slider, widget);
    const int d = style.pixelMetric(QStyle::PM_SliderThickness, &slider, widget);
    // k is the thickness gap between handle and groove, one less when the groove is thicker. For
    // example, d = 20 and c = 6 give 14, while d = 4 and c = 6 give -3.
    const int k = d < c ? d - c - 1 : d - c;
    const QSize size = style.sizeFromContents(QStyle::CT_Slider, &slider, slider.rect.size(), widget);
    const QRect& r = slider.rect;
    const bool horizontal = slider.orientation == Qt::Horizontal;
    int x = r.left();
    int l = r.top();
    // The slider is centred across its axis only when the rect exceeds the content size by at
    // least 2 pixels. For example, height 30 against 20 puts l at top + 5.
    if (horizontal && r.height() - size.height() >= 2)
        l = r.top() + (r.height() - size.height()) / 2;
    if (!horizontal && r.width() - size.width() >= 2)
        x = r.left() + (r.width() - size.width()) / 2;
    switch (sub) {
    case QStyle::SC_SliderGroove: {
        // The groove sits at the tickmark offset, or at k / 2 when that offset is 0, which centres
        // it in the handle. With k = 14 and c = 6 the groove covers l + 7 to l + 12.
        const int j = o != 0 ? o : k / 2;
        // Vertical sliders run their groove along y: the band across them is in x.
        return horizontal ? QRect(QPoint(x, l + j), QPoint(r.right(), l + j + c - 1))
                          : QRect(QPoint(x + j, l), QPoint(x + j + c - 1, r.bottom()));
    }
    case QStyle::SC_SliderHandle: {
        const int n = style.pixelMetric(QStyle::PM_SliderLength, &slider, widget);
        const int avail = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, widget);
        const int v = QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, slider.sliderPosition,
                                                      std::max(0, avail), slider.upsideDown);
        // With a tick offset the handle is shifted so its centre meets the groove's. For example,
        // o = 10 and k = 14 give w = 3: the groove covers l + 10 to l + 15, the handle covers l +
        // 3 to l + 22, and both are centred at 12.5.
        const int w = o > 0 ? o - k / 2 : 0;
        return horizontal ? QRect(x + v, l + w, n, d) : QRect(x + w, l + v, d, n);
    }
    default:
        return std::nullopt;
    }
}

void drawSliderTicks(const PelqaStyle& style, const QStyleOptionSlider& slider, QPainter* painter,
                     const QWidget* widget, int o)
{
    // An empty or inverted range draws no ticks.
    if (slider.maximum <= slider.minimum)
        return;
    const double s = style.scale();
    const int n = style.pixelMetric(QStyle::PM_SliderLength, &slider, widget);
    const int avail = std::max(0, style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, widget));
    int interval = slider.tickInterval;
    // Without a tick interval the single step is used, unless one step spans 2 pixels or less;
    // then the page step is used.
    if (interval < 1) {
        interval = slider.singleStep;
        const int span = QStyle::sliderPositionFromValue(slider.minimum, slider.maximum,
                                                         slider.minimum + slider.singleStep, avail)
                       - QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, slider.minimum, avail);
        if (span <= 2)
            interval = slider.pageStep;
    }
    // A step below one would never advance; at most one tick per pixel of the slider is drawn,
    // so a huge range with a small step neither loops for ages nor stacks ticks on one pixel.
    std::int64_t step = std::max(1, interval);
    const std::int64_t span = std::int64_t(slider.maximum) - slider.minimum;
    // The step is raised to at least the span divided by the space, rounded up. For example, a
    // span of 1,000,000 over 200 pixels forces a step of 5000.
    step = std::max<std::int64_t>(step, span / std::max(1, avail) + (span % std::max(1, avail) ? 1 : 0));
    const QRect g = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, widget);
    const QColor tick = styleExtendedColor(NavigatorTicks, QColor(179, 179, 179));
    const QColor window = slider.palette.color(QPalette::Window);
    const bool horizontal = slider.orientation == Qt::Horizontal;
    // Ticks run from 3 scaled pixels off the groove out to the tick offset. Each tick is shortened
    // by f, which goes from depth at the minimum to 0 at the maximum, so the ticks grow towards
    // the maximum.
    const double depth = o - 3 * s;
    // v runs in 64 bits up to maximum + 1, so the addition cannot overflow int. Clamping makes the
    // last tick land on the maximum. For example, range 0 to 10 with step 4 draws 0, 4, 8 and then
    // 10.
    for (std::int64_t v = slider.minimum; v <= std::int64_t(slider.maximum) + 1; v += step) {
        const int value = static_cast<int>(std::min<std::int64_t>(v, slider.maximum));
        // Each tick sits at the handle's centre for that value, measured from the groove's start.
        const int position = QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, value, avail) + n / 2
                           + (horizontal ? g.left() : g.top());
        const double f = double(std::int64_t(slider.maximum) - value) * depth / double(span);
        // The end pixel mixes Window and the tick colour by the fractional part of f. For example,
        // f = 3.5 gives weight 50.
        const QColor end = mixColors(window, tick, static_cast<int>((f - int(f)) * 100));
        auto drawTick = [&](QPoint from, QPoint to) {
            painter->setPen(tick);
            painter->drawLine(from, to);
            painter->setPen(end);
            painter->drawPoint(to);
        };
        if (horizontal) {
            if (slider.tickPosition & QSlider::TicksAbove)
                drawTick(QPoint(position, int(g.top() - 3 * s)), QPoint(position, g.top() - o + int(f)));
            if (slider.tickPosition & QSlider::TicksBelow)
                drawTick(QPoint(position, int(g.bottom() + 3 * s)), QPoint(position, g.bottom() + o - int(f)));
        } else {
            if (slider.tickPosition & QSlider::TicksLeft)
                drawTick(QPoint(int(g.left() - 3 * s), position), QPoint(g.left() - o + int(f), position));
            if (slider.tickPosition & QSlider::TicksRight)
                drawTick(QPoint(int(g.right() + 3 * s), position), QPoint(g.right() + o - int(f), position));
        }
        // Once the maximum is drawn the loop stops, so the clamped value is not drawn again.
        if (value == slider.maximum)
            break;
    }
}

void drawSlider(const PelqaStyle& style, const QStyleOptionSlider& slider, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const int o = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider, widget);
    // Ticks are painted first so the groove and handle cover them, and only when there is a
    // positive offset to place them in.
    if ((slider.subControls & QStyle::SC_SliderTickmarks) && o > 0)
        drawSliderTicks(style, slider, painter, widget, o);
    const QPalette& pal = slider.palette;
    if (slider.subControls & QStyle::SC_SliderGroove) {
        const QRect g = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, widget);
        painter->setPen(activeMidlight(slider));
        painter->setBrush(pal.color(QPalette::Button));
        painter->drawRect(g.adjusted(0, 0, -1, -1));
    }
    if (slider.subControls & QStyle::SC_SliderHandle) {
        const bool enabled = slider.state & QStyle::State_Enabled;
        QColor border = ownExtendedColor(style, SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
        // A disabled handle's border is mixed towards the active Window colour.
        if (!enabled)
            border = mixColors(border, pal.color(QPalette::Active, QPalette::Window), 75);
        // Pressed lightens the fill further whether or not the slider is enabled. Hover needs the
        // slider enabled and the handle marked as the active sub-control.
        QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
        if (slider.state & (QStyle::State_Sunken | QStyle::State_On))
            fill = fill.lighter(120);
        else if (enabled && (slider.activeSubControls & QStyle::SC_SliderHandle) && (slider.state & QStyle::State_MouseOver))
            fill = fill.lighter(110);
        const int c = style.pixelMetric(QStyle::PM_SliderControlThickness, &slider, widget);
        const int d = style.pixelMetric(QStyle::PM_SliderThickness, &slider, widget);
        // The body is inset across the axis by half the thickness gap. For example, d = 20 and c =
        // 6 give h = 7 and a body about c pixels thick.
        const int h = (d - c) / 2;
        const QRect handle = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, widget);
        const bool horizontal = slider.orientation == Qt::Horizontal;
        // Vertical handles lie across x: the band is inset along x, not y.
        const QRect body = horizontal
            ? QRect(QPoint(handle.left(), handle.top() + h), QPoint(handle.right() - 1, handle.bottom() - h - 1))
            : QRect(QPoint(handle.left() + h, handle.top()), QPoint(handle.right() - h - 1, handle.bottom() - 1));
        painter->setPen(border);
        painter->setBrush(fill);
        painter->drawRect(body);
        painter->setPen(activeMidlight(slider));
        const int f = style.scaledInt(2);
        const int out = style.scaledInt(0.5);
        const int in = out + 1;
        // Three grip lines sit around the body's centre, plus one, and stop in from the long edges
        // by the scaled half pixel, plus one on the near side.
        const int m = (horizontal ? body.left() + body.right() : body.top() + body.bottom()) / 2 + 1;
        for (const int at : {m - f, m, m + f}) {
            if (horizontal)
                painter->drawLine(at, body.top() + in, at, body.bottom() - out);
            else
                painter->drawLine(body.left() + in, at, body.right() - out, at);
        }
    }
}

// --- group boxes ---

std::optional<QRect> groupBoxRect(const PelqaStyle& style, const QStyleOptionGroupBox& box, QStyle::SubControl sub,
                                  const QWidget* widget)
{
    const QRect& r = box.rect;
    switch (sub) {
    case QStyle::SC_GroupBoxCheckBox:
    case QStyle::SC_GroupBoxLabel: {
        QFont font = widget ? widget->font() : QFont();
        // The title is measured in the widget's font, or the default font, at weight 75
        // (QFont::Bold), with a trailing space added.
        font.setWeight(75);
        const QFontMetrics fm(font);
        const int h = fm.height();
        const int tw = fm.size(Qt::TextShowMnemonic, box.text + QLatin1Char(' ')).width();
        const int inset = style.scaledInt(8);
        // The title row is one line high and inset by 8 scaled pixels on each side.
        const QRect row(r.left() + inset, r.top(), std::max(0, r.width() - 2 * inset), h);
        const bool check = box.subControls & QStyle::SC_GroupBoxCheckBox;
        // With a checkbox, the title also reserves the indicator width plus the label spacing,
        // minus one.
        const int cw = check ? style.proxy()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &box, widget)
                                   + style.proxy()->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget) - 1
                             : 0;
        const QRect t = QStyle::alignedRect(box.direction, box.textAlignment, QSize(tw + cw, h), row);
        if (!check)
            return t;
        const bool rtl = box.direction == Qt::RightToLeft;
        if (sub == QStyle::SC_GroupBoxCheckBox) {
            const int iw = style.proxy()->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
            const int ih = style.proxy()->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget);
            // The indicator takes the leading side of the title, its right end in right-to-left
            // layouts, and is centred vertically in the line.
            return QRect(rtl ? t.right() - iw : t.left(), t.top() + (h - ih) / 2, iw, ih);
        }
        // The label is the rest of the title after the indicator. In left-to-right layouts it is
        // moved 2 pixels towards the indicator.
        return rtl ? QRect(QPoint(t.left(), t.top()), QPoint(t.right() - cw, t.bottom()))
                   : QRect(QPoint(t.left() + cw - 2, t.top()), QPoint(t.right() - 2, t.bottom()));
    }
    case QStyle::SC_GroupBoxFrame:
    case QStyle::SC_GroupBoxContents: {
        // The title height counts only when there is text or a checkbox, and it uses the option's
        // font metrics, not the bold font.
        const int fh = (!box.text.isEmpty() || (box.subControls & QStyle::SC_GroupBoxCheckBox))
                           ? box.fontMetrics.height() : 0;
        const int alignment = style.proxy()->styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment, &box, widget);
        // The frame starts half a line down for a vertically centred title, a full line down for a
        // top title, and at 0 otherwise. For example, a 16-pixel line centred gives 8.
        const int top = (alignment & Qt::AlignVCenter) ? fh / 2 : ((alignment & Qt::AlignTop) ? fh : 0);
        if (sub == QStyle::SC_GroupBoxFrame)
            return QRect(QPoint(r.left(), top), QPoint(r.right(), r.bottom()));
        const bool flat = box.features & QStyleOptionFrame::Flat;
        // Flat boxes, and widgets inheriting "Q3GroupBox", get no frame inset for their contents.
        const int fw = (flat || (widget && widget->inherits("Q3GroupBox")))
                           ? 0 : style.proxy()->pixelMetric(QStyle::PM_DefaultFrameWidth, &box, widget);
        // The contents start below the title line plus the frame width.
        return QRect(QPoint(r.left() + fw, fh + fw), QPoint(r.right() - fw, r.bottom() - fw));
    }
    default:
        return std::nullopt;
    }
}

void drawGroupBox(const PelqaStyle& style, const QStyleOptionGroupBox& box, QPainter* painter, const QWidget* widget)
{
    const QStyle* proxy = style.proxy();
    // The label and check rects come through the proxy, so the frame cut-out and the painting use
    // the style's own layout.
    const QRect label = proxy->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, widget);
    const QRect check = proxy->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, widget);
    if (box.subControls & QStyle::SC_GroupBoxFrame) {
        const PainterStateSaver saver(painter, false);
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(box);
        frame.features = box.features;
        frame.lineWidth = box.lineWidth;
        frame.midLineWidth = box.midLineWidth;
        frame.rect = proxy->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, widget);
        // The frame is clipped around the title, so its line does not run through the text. With a
        // checkbox the cut-out grows by 4 pixels on the leading side.
        QRegion region(box.rect);
        if (!box.text.isEmpty()) {
            if (box.subControls & QStyle::SC_GroupBoxCheckBox) {
                QRect both = label.united(check);
                if (box.direction == Qt::RightToLeft)
                    both.setRight(both.right() + 4);
                else
                    both.setLeft(both.left() - 4);
                region -= both;
            } else {
                region -= label;
            }
        }
        painter->setClipRegion(region);
        proxy->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, painter, widget);
    }
    if ((box.subControls & QStyle::SC_GroupBoxLabel) && !box.text.isEmpty()) {
        const PainterStateSaver saver(painter, true);
        // A valid text colour is set as the pen and passed with NoRole, so it is not replaced by
        // WindowText.
        const bool validColour = box.textColor.isValid();
        if (validColour)
            painter->setPen(box.textColor);
        QFont font = widget ? widget->font() : painter->font();
        font.setWeight(75);
        painter->setFont(font);
        int flags = int(box.textAlignment) | Qt::AlignHCenter | Qt::TextShowMnemonic;
        // Mnemonics are hidden when the style hint turns off shortcut underlines.
        if (!proxy->styleHint(QStyle::SH_UnderlineShortcut, &box, widget))
            flags |= Qt::TextHideMnemonic;
        proxy->drawItemText(painter, label, flags, box.palette, box.state & QStyle::State_Enabled, box.text,
                            validColour ? QPalette::NoRole : QPalette::WindowText);
        if (box.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(box);
            focus.rect = label;
            proxy->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }
    if (box.subControls & QStyle::SC_GroupBoxCheckBox) {
        QStyleOptionButton button;
        // The indicator takes the group box's state, so its checked look follows the box's state
        // flags.
        button.QStyleOption::operator=(box);
        button.rect = check;
        proxy->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, widget);
    }
}

} // namespace

// Returns false for a null option or painter, or for an option of the wrong type; returns true
// once drawn. Controls above CC_CustomBase go to the custom painter with the base subtracted,
// while CC_CustomBase itself returns false.
bool drawPelqaComplexControl(const PelqaStyle& style, QStyle::ComplexControl control,
                             const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget)
{
    if (!option || !painter)
        return false;
    switch (control) {
    case QStyle::CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            drawSpinBox(style, *spin, painter, widget);
            return true;
        }
        return false;
    case QStyle::CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            drawComboBox(style, *combo, painter, widget);
            return true;
        }
        return false;
    case QStyle::CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawScrollBar(style, *bar, painter, widget);
            return true;
        }
        return false;
    case QStyle::CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawSlider(style, *slider, painter, widget);
            return true;
        }
        return false;
    case QStyle::CC_ToolButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            drawPelqaToolButton(style, *button, painter, widget);
            return true;
        }
        return false;
    case QStyle::CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            drawGroupBox(style, *box, painter, widget);
            return true;
        }
        return false;
    default:
        if (control > QStyle::CC_CustomBase)
            return drawPelqaCustomComplexControl(style, control - QStyle::CC_CustomBase, option, painter, widget);
        return false;
    }
}

// std::nullopt comes back for controls handled nowhere here (tool buttons included), for option
// types that do not match, and for sub-controls the helpers do not lay out.
std::optional<QRect> pelqaSubControlRect(const PelqaStyle& style, QStyle::ComplexControl control,
                                         const QStyleOptionComplex* option, QStyle::SubControl sub,
                                         const QWidget* widget)
{
    switch (control) {
    case QStyle::CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return spinBoxRect(style, *spin, sub, widget);
        break;
    case QStyle::CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return comboBoxRect(style, *combo, sub, widget);
        break;
    case QStyle::CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return scrollBarRect(style, *bar, sub, widget);
        break;
    case QStyle::CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return sliderRect(style, *slider, sub, widget);
        break;
    case QStyle::CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option))
            return groupBoxRect(style, *box, sub, widget);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<QStyle::SubControl> pelqaHitTest(const PelqaStyle& style, QStyle::ComplexControl control,
                                               const QStyleOptionComplex* option, const QPoint& position,
                                               const QWidget* widget)
{
    // Only the slider is hit-tested on a scroll bar; any other point gives std::nullopt.
    if (control == QStyle::CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        if (style.subControlRect(control, option, QStyle::SC_ScrollBarSlider, widget).contains(position))
            return QStyle::SC_ScrollBarSlider;
        return std::nullopt;
    }
    if (control == QStyle::CC_Slider && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        // The handle is tested before the groove because it lies over it. A miss on both gives
        // SC_None rather than std::nullopt.
        const QRect handle = style.subControlRect(control, option, QStyle::SC_SliderHandle, widget);
        if (handle.isValid() && handle.contains(position))
            return QStyle::SC_SliderHandle;
        const QRect groove = style.subControlRect(control, option, QStyle::SC_SliderGroove, widget);
        if (groove.isValid() && groove.contains(position))
            return QStyle::SC_SliderGroove;
        return QStyle::SC_None;
    }
    return std::nullopt;
}

} // namespace Pelqa::Style
