// PelqaStyle's bar parts: the progress bar's groove, contents (with the busy block) and label,
// and the scroll bar's step buttons, pages and slider.

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleShapes.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cstdint>

namespace Pelqa::Style {
namespace {


// Width of the filled part of a progress bar of inner width w, in 64-bit arithmetic so that
// ranges near INT_MAX neither overflow nor divide by zero.
int progressFill(int w, int minimum, int maximum, int progress)
{
    // The range is taken in 64 bits: minimum INT_MIN and maximum INT_MAX give a span of
    // 4294967295, which int could not hold.
    const std::int64_t span = std::int64_t(maximum) - minimum;
    // An empty or inverted range fills nothing, and this check is also what keeps the division
    // below from seeing zero.
    if (span <= 0)
        return 0;
    // Progress below the minimum counts as 0 and progress above the maximum counts as the whole
    // span, so the result stays between 0 and w.
    const std::int64_t done = std::clamp<std::int64_t>(std::int64_t(progress) - minimum, 0, span);
    // For example, w = 200, minimum 0, maximum 50 and progress 20 give 200 * 20 / 50 = 80 filled
    // pixels; the product is formed in 64 bits before dividing.
    return static_cast<int>(std::int64_t(w) * done / span);
}

} // namespace

void drawPelqaProgressGroove(const QStyleOptionProgressBar& bar, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    const QPalette& pal = bar.palette;
    // The border mixes the active Midlight and Window colours, and the fill is the extended
    // ProgressBarBackground role, given the active Button colour.
    painter->setPen(mixColors(pal.color(QPalette::Active, QPalette::Midlight),
                              pal.color(QPalette::Active, QPalette::Window), 75));
    painter->setBrush(styleExtendedColor(ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
    // A one-pixel stroked QRect covers one pixel more than its size in each direction, so
    // shrinking by one keeps the outline inside bar.rect.
    painter->drawRect(bar.rect.adjusted(0, 0, -1, -1));
}

void drawPelqaProgressContents(const PelqaStyle& style, const QStyleOptionProgressBar& bar, QPainter* painter)
{
    // Minimum and maximum both 0 mark a busy bar; otherwise a progress of -1 means nothing is
    // drawn.
    const bool busy = bar.minimum == 0 && bar.maximum == 0;
    if (!busy && bar.progress == -1)
        return;
    const PainterStateSaver saver(painter, true);
    QRect r = bar.rect;
    const bool vertical = bar.orientation == Qt::Vertical;
    // plain is true when invertedAppearance matches (right-to-left or vertical). Horizontal
    // left-to-right and not inverted gives false == false, so nothing is transformed; horizontal
    // right-to-left gives false == true, so the painter turns 180 degrees and the fill grows from
    // the right.
    const bool plain = bar.invertedAppearance == (bar.direction == Qt::RightToLeft || vertical);
    // Vertical bars are rotated by 90 or -90 degrees, so the code below can always fill along
    // local x.
    if (vertical) {
        if (plain) {
            painter->translate(r.width(), 0);
            painter->rotate(90);
        } else {
            painter->translate(0, r.height());
            painter->rotate(-90);
        }
        // Width and height are swapped to match the rotation, so the inner box below is measured
        // along the bar.
        r = QRect(r.left(), r.top(), r.height(), r.width());
    } else if (!plain) {
        painter->translate(r.width(), r.height());
        painter->rotate(180);
    }
    // The inner box is inset by the scale plus one pixel on each side. With scale 1.5 this gives x
    // = left + 2, y = top + 2 and w = width - 5.
    const double s = style.scale();
    const int k = static_cast<int>(s);
    const int x = static_cast<int>(r.left() + s + 1);
    const int y = r.top() + k + 1;
    const int w = r.right() - r.left() - static_cast<int>(2 * s + 2) + 1;
    const int h = r.bottom() - r.top() - static_cast<int>(2 * s + 2) + 1;
    // A bar too small for its inset draws no contents.
    if (w <= 0 || h <= 0)
        return;
    int start = x;
    int filled;
    if (busy) {
        // In busy mode the filled width is a fixed block, whose width comes from one of the
        // style's custom pixel metrics, and its start follows the style's animation step.
        const int c = style.pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 27), &bar, nullptr);
        start = busyBlockStart(x, w, c, style.animationStep());
        filled = c;
    } else {
        filled = progressFill(w, bar.minimum, bar.maximum, bar.progress);
    }
    // Zero progress, or a block width of 0, paints nothing.
    if (filled < 1)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(styleExtendedColor(ProgressBarItem, Qt::gray));
    // Stripes are clipped to the filled band, and intersected with any clip already set, so the
    // last block is cut at the fill edge.
    painter->setClipRect(QRect(start, y, filled, h), Qt::IntersectClip);
    // side + 1 equals h at scale 1, so each block is square. For example, height 20 gives h = 16,
    // blocks 16 wide and a step of 17, leaving k = 1 pixel between blocks.
    const int side = r.bottom() - r.top() - 2 * k - 2;
    for (int offset = 0; offset < filled; offset += k + h)
        painter->drawRect(QRect(QPoint(start + offset, y), QPoint(start + offset + side, y + h - 1)));
}

void drawPelqaProgressLabel(const QStyleOptionProgressBar& bar, QPainter* painter)
{
    // Busy bars show no label.
    if (bar.minimum == 0 && bar.maximum == 0)
        return;
    const PainterStateSaver saver(painter, true);
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(bar.palette.color(QPalette::Text));
    QRect r = bar.rect;
    const bool vertical = bar.orientation == Qt::Vertical;
    const bool bottomToTop = bar.bottomToTop;
    // The label is rotated so it reads along a vertical bar; bottomToTop turns it by -90 degrees,
    // and the other case by 90.
    if (vertical) {
        if (bottomToTop) {
            painter->translate(0, r.width());
            painter->rotate(-90);
        } else {
            painter->translate(r.height(), 0);
            painter->rotate(90);
        }
        r = QRect(r.left(), r.top(), r.height(), r.width());
    }
    // The span is at least 1, so an empty or inverted range cannot divide by zero.
    const double span = std::max<double>(1.0, double(bar.maximum) - bar.minimum);
    // Only the side of 0 and of the width matters: clamp before converting, so that a progress
    // far outside its range cannot overflow the int.
    const int p = static_cast<int>(std::clamp((double(bar.progress) - bar.minimum) / span * r.width(),
                                              -1.0, double(r.width()) + 1.0));
    // flip says the fill grows from the right of r. For a horizontal bar this is right-to-left XOR
    // inverted; for a vertical one it is when invertedAppearance equals bottomToTop.
    const bool flip = vertical ? bar.invertedAppearance == bottomToTop
                               : (bar.direction == Qt::RightToLeft) != bar.invertedAppearance;
    // leftPart stays -1 when the text needs no second pass with a different colour.
    int leftPart = -1;
    // Unflipped, the text is drawn first in Text, and then its left p pixels, which lie over the
    // fill, are redrawn in BrightText. For example, width 100 at 30% gives p = 30. A p past either
    // end colours the whole text in one pass.
    if (!flip) {
        if (p >= 0 && p <= r.width())
            leftPart = p;
        else
            painter->setPen(bar.palette.color(p > r.width() ? QPalette::BrightText : QPalette::Text));
    } else {
        // Flipped, the fill is on the right, so q is the unfilled left part. The text is drawn
        // first in BrightText, and then its left q pixels are redrawn in Text.
        const int q = r.width() - p;
        if (q >= 0 && p >= 0) {
            painter->setPen(bar.palette.color(QPalette::BrightText));
            leftPart = q;
        } else {
            painter->setPen(bar.palette.color(p < 0 ? QPalette::Text : QPalette::BrightText));
        }
    }
    // AlignAbsolute stops right-to-left layout from mirroring the alignment again, because the
    // flip above is already worked out.
    const int flags = Qt::AlignCenter | Qt::AlignAbsolute;
    painter->drawText(r, flags, bar.text);
    if (leftPart > 0) {
        // The second pass is clipped to the left part, so only those glyph pixels change colour.
        painter->setClipRect(QRect(r.left(), r.top(), leftPart, r.height()), Qt::IntersectClip);
        painter->setPen(bar.palette.color(flip ? QPalette::Text : QPalette::BrightText));
        painter->drawText(r, flags, bar.text);
    }
}

int busyBlockStart(int innerLeft, int innerWidth, int blockWidth, int step)
{
    // period is the inner width plus the block width, never below 1, so the modulo cannot divide
    // by zero.
    const int period = std::max(1, innerWidth + blockWidth);
    // A negative step counts as 0. The block starts at innerLeft - blockWidth, just left of the
    // inner area, and moves right one pixel per step. For example, left 2, width 100, block 20 and
    // step 130 give 130 % 120 = 10, so the start is 2 + 10 - 20 = -8.
    return innerLeft + std::max(0, step) % period - blockWidth;
}

void drawPelqaScrollBarArrow(const PelqaStyle& style, QStyle::ControlElement element,
                             const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const bool subLine = element == QStyle::CE_ScrollBarSubLine;
    // The sub-line button points towards the start, except on a horizontal right-to-left bar.
    // There, CE_ScrollBarSubLine becomes the right arrow.
    const bool towardsStart = subLine != (horizontal && bar.direction == Qt::RightToLeft);
    const bool over = hasShape(widget, Shape::ScrollOver);
    const QStyle::State s = bar.state;
    const bool enabled = s & QStyle::State_Enabled;
    QColor arrow = ownExtendedColor(style, SliderArrow, bar.palette.color(QPalette::BrightText));
    // The hover lightening applies only to enabled buttons.
    if (enabled && (s & QStyle::State_MouseOver))
        arrow = arrow.lighter(hoverLighterFactor(s));

    const PainterStateSaver saver(painter, false);
    const QRect& o = bar.rect;
    QRect r = o;
    // The start button loses one pixel on its outer long edge. The end button's rectangle begins
    // one pixel before o, so that edge is clipped away by the clip below, and it is trimmed by 2
    // pixels at the far end under ScrollOver, otherwise by 1.
    if (horizontal) {
        if (towardsStart)
            r.setBottom(r.bottom() - 1);
        else
            r.setCoords(r.left() - 1, r.top(), r.right() - (over ? 2 : 1), r.bottom() - 1);
    } else {
        if (towardsStart)
            r.setRight(r.right() - 1);
        else
            r.setCoords(r.left(), r.top() - 1, r.right() - 1, r.bottom() - (over ? 2 : 1));
    }
    // Without ScrollOver, a Window-coloured line is drawn along the outer end of the end button
    // before the button body is painted.
    if (!over && !towardsStart) {
        painter->setPen(bar.palette.color(QPalette::Window));
        if (horizontal)
            painter->drawLine(o.topRight(), o.bottomRight());
        else
            painter->drawLine(o.bottomLeft(), o.bottomRight());
    }
    painter->setPen(activeMidlight(bar));
    painter->setBrush(bar.palette.color(QPalette::Window));
    painter->setClipRect(o);
    painter->drawRect(r);
    const bool mini = hasShape(widget, Shape::ScrollMini);
    const bool midi = hasShape(widget, Shape::ScrollMidi);
    // The arrow's tip and line count shrink for the ScrollMini and ScrollMidi shapes. A scaled
    // count of 0 or less leaves the button without an arrow.
    const int tip = style.scaledInt(mini ? 1 : 2);
    const int count = style.scaledInt(mini ? 2 : (midi ? 3 : 4));
    if (count <= 0)
        return;
    painter->setPen(arrow);
    const ArrowDirection direction = horizontal ? (towardsStart ? ArrowDirection::Left : ArrowDirection::Right)
                                                : (towardsStart ? ArrowDirection::Up : ArrowDirection::Down);
    // The arrow is centred on the full option rect o, not on the trimmed r.
    drawLineArrow(painter, QPoint((o.left() + o.right()) / 2, (o.top() + o.bottom()) / 2), tip, count, direction);
}

void drawPelqaScrollBarPage(const QStyleOptionSlider& bar, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    const QRect& r = bar.rect;
    painter->setPen(activeMidlight(bar));
    painter->setBrush(bar.palette.color(QPalette::Window));
    painter->setClipRect(r);
    // The rectangle is shifted one pixel back along the bar, so both of its ends fall outside r
    // and are clipped. This leaves only the fill and the two long edges.
    if (bar.orientation == Qt::Horizontal)
        painter->drawRect(QRect(QPoint(r.left() - 1, r.top()), QPoint(r.right(), r.bottom() - 1)));
    else
        painter->drawRect(QRect(QPoint(r.left(), r.top() - 1), QPoint(r.right() - 1, r.bottom())));
}

void drawPelqaScrollBarSlider(const PelqaStyle& style, const QStyleOptionSlider& bar, QPainter* painter,
                              const QWidget* widget)
{
    // A disabled scroll bar gets an empty slider rect from scrollBarRect, so nothing is drawn.
    if (!bar.rect.isValid())
        return;
    const PainterStateSaver saver(painter, false);
    const QStyle::State s = bar.state;
    QColor fill = bar.palette.color(QPalette::Button);
    if (s & QStyle::State_MouseOver)
        fill = fill.lighter(hoverLighterFactor(s));
    const bool horizontal = bar.orientation == Qt::Horizontal;
    QRect r = bar.rect;
    // The outline is pulled in across the bar: 1 pixel at the near side and 2 at the far side,
    // plus 1 at the end.
    if (horizontal)
        r.setCoords(r.left(), r.top() + 1, r.right() - 1, r.bottom() - 2);
    else
        r.setCoords(r.left() + 1, r.top(), r.right() - 2, r.bottom() - 1);
    painter->setPen(ownExtendedColor(style, SliderFrame, bar.palette.color(QPalette::Active, QPalette::Mid)));
    painter->setBrush(fill);
    painter->drawRect(r);
    // The grip lines stand 0, 1 or 2 scaled pixels inside the slider for the ScrollMini,
    // ScrollMidi and default shapes.
    const int b = hasShape(widget, Shape::ScrollMini) ? 0 : (hasShape(widget, Shape::ScrollMidi) ? 1 : 2);
    const int e = style.scaledInt(b);
    const int f = style.scaledInt(2);
    painter->setPen(activeMidlight(bar));
    // Three grip lines sit around the centre, plus one. For example, a horizontal slider from 10
    // to 49 gives m = 59 / 2 + 1 = 30, and with f = 2 the lines are at 28, 30 and 32.
    const int m = (horizontal ? r.left() + r.right() : r.top() + r.bottom()) / 2 + 1;
    for (const int at : {m - f, m, m + f}) {
        if (horizontal)
            painter->drawLine(at, r.top() + e + 1, at, r.bottom() - e);
        else
            painter->drawLine(r.left() + e + 1, at, r.right() - e, at);
    }
}

} // namespace Pelqa::Style
