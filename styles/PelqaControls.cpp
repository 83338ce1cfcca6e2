// PelqaStyle's control elements: push buttons, tabs, progress bars, menu items, headers, the
// size grip, splitters, scroll-bar parts and shaped frames.

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaMetrics.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"

#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cstdint>

namespace Pelqa::Style {
namespace {

// Width of the filled part of a progress bar of inner width w, in 64-bit arithmetic so that
// ranges near INT_MAX neither overflow nor divide by zero.
int progressFill(int w, int minimum, int maximum, int progress)
{
    // The range is taken in 64-bit arithmetic, so a span such as INT_MAX minus INT_MIN stays
    // exact. An empty or inverted range (maximum not above minimum) fills nothing.
    const std::int64_t span = std::int64_t(maximum) - minimum;
    if (span <= 0)
        return 0;
    // Progress is clamped into the range, so the result always lies between 0 and w. For example,
    // w=100, minimum=0, maximum=200 and progress=50 give done=50, and 100*50/200 fills 25 pixels.
    const std::int64_t done = std::clamp<std::int64_t>(std::int64_t(progress) - minimum, 0, span);
    return static_cast<int>(std::int64_t(w) * done / span);
}

// Paints the filled part of a progress bar as a row of blocks. The painter is rotated first, so
// the code below always fills from the local left edge towards the right.
void drawProgressContents(const PelqaStyle& style, const QStyleOptionProgressBar& bar, QPainter* painter)
{
    // A bar with minimum and maximum both 0 is the busy (indeterminate) kind and gets a moving
    // block. A normal bar whose progress is -1 draws nothing.
    const bool busy = bar.minimum == 0 && bar.maximum == 0;
    if (!busy && bar.progress == -1)
        return;
    const PainterStateSaver saver(painter, true);
    QRect r = bar.rect;
    const bool vertical = bar.orientation == Qt::Vertical;
    // Tells whether the fill already runs from the local left without mirroring. A horizontal
    // left-to-right bar that is not inverted is plain and needs no transform.
    const bool plain = bar.invertedAppearance == (bar.direction == Qt::RightToLeft || vertical);
    // A vertical bar is turned by 90 or -90 degrees. Width and height are then swapped, so the
    // block layout below stays purely horizontal.
    if (vertical) {
        if (plain) {
            painter->translate(r.width(), 0);
            painter->rotate(90);
        } else {
            painter->translate(0, r.height());
            painter->rotate(-90);
        }
        r = QRect(r.left(), r.top(), r.height(), r.width());
    } else if (!plain) {
        painter->translate(r.width(), r.height());
        painter->rotate(180);
    }
    // The inner area is inset by scale+1 pixels on each side. At scale 1 a 20-pixel-high bar gets
    // y=top+2 and h=16. At scale 1.5, k truncates to 1 while x and w use the fractional value.
    const double s = style.scale();
    const int k = static_cast<int>(s);
    const int x = static_cast<int>(r.left() + s + 1);
    const int y = r.top() + k + 1;
    const int w = r.right() - r.left() - static_cast<int>(2 * s + 2) + 1;
    const int h = r.bottom() - r.top() - static_cast<int>(2 * s + 2) + 1;
    // The bar is too small to have any inner area, so nothing is drawn.
    if (w <= 0 || h <= 0)
        return;
    int start = x;
    int filled;
    // A busy bar draws one block whose width comes from a custom pixel metric. Its position
    // follows the style's animation step through busyBlockStart, so it can start left of x.
    if (busy) {
        const int c = style.pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 27), &bar, nullptr);
        start = busyBlockStart(x, w, c, style.animationStep());
        filled = c;
    } else {
        filled = progressFill(w, bar.minimum, bar.maximum, bar.progress);
    }
    // Zero filled pixels, such as progress at the minimum, leave the groove empty.
    if (filled < 1)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(styleExtendedColor(ProgressBarItem, Qt::gray));
    // The clip limits drawing to the filled span. The last block is cut off exactly at the fill
    // edge, and a busy block that is partly outside is trimmed.
    painter->setClipRect(QRect(start, y, filled, h), Qt::IntersectClip);
    // Each block is side+1 pixels wide and h pixels high, and blocks are spaced k+h apart. At
    // scale 1 with a 20-pixel bar, h=16 and side=15: each block is 16x16 with a 1-pixel gap, since
    // the stride is 17.
    const int side = r.bottom() - r.top() - 2 * k - 2;
    for (int offset = 0; offset < filled; offset += k + h)
        painter->drawRect(QRect(QPoint(start + offset, y), QPoint(start + offset + side, y + h - 1)));
}

// Draws the progress text in two colours: the part over the filled area uses BrightText and the
// part over the empty groove uses Text. Busy bars get no label.
void drawProgressLabel(const QStyleOptionProgressBar& bar, QPainter* painter)
{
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
    // A vertical bar's text is rotated so that it reads along the bar. The rect's width and height
    // are swapped to match the rotated coordinates.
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
    // The span is at least 1, so a range with minimum equal to maximum cannot divide by zero.
    const double span = std::max<double>(1.0, double(bar.maximum) - bar.minimum);
    // Only the side of 0 and of the width matters: clamp before converting, so that a progress
    // far outside its range cannot overflow the int.
    const int p = static_cast<int>(std::clamp((double(bar.progress) - bar.minimum) / span * r.width(),
                                              -1.0, double(r.width()) + 1.0));
    // The flag is true when the fill grows from the local right edge, once the rotation above has
    // been applied.
    const bool flip = vertical ? bar.invertedAppearance == bottomToTop
                               : (bar.direction == Qt::RightToLeft) != bar.invertedAppearance;
    // This is the width of the text's left part that gets redrawn in the second colour. A value of
    // -1 means the whole text keeps one colour.
    int leftPart = -1;
    // With the fill growing from the left, p is the filled width. For example, width 200 at 25%
    // gives p=50, and the left 50 pixels of the text are overlaid in BrightText. Progress outside
    // the range paints all the text in one colour: BrightText past the end and Text below the
    // start.
    if (!flip) {
        if (p >= 0 && p <= r.width())
            leftPart = p;
        else
            painter->setPen(bar.palette.color(p > r.width() ? QPalette::BrightText : QPalette::Text));
    } else {
        // With the fill growing from the right, the unfilled left part is q pixels wide. The base
        // pen is BrightText, and that left part is overlaid in Text. A progress below the range
        // means nothing is filled, so everything is Text; a progress above it means everything is
        // BrightText.
        const int q = r.width() - p;
        if (q >= 0 && p >= 0) {
            painter->setPen(bar.palette.color(QPalette::BrightText));
            leftPart = q;
        } else {
            painter->setPen(bar.palette.color(p < 0 ? QPalette::Text : QPalette::BrightText));
        }
    }
    const int flags = Qt::AlignCenter | Qt::AlignAbsolute;
    painter->drawText(r, flags, bar.text);
    // The second pass clips to the left part and redraws the same centred text, so the glyphs
    // split exactly at the fill edge.
    if (leftPart > 0) {
        painter->setClipRect(QRect(r.left(), r.top(), leftPart, r.height()), Qt::IntersectClip);
        painter->setPen(bar.palette.color(flip ? QPalette::Text : QPalette::BrightText));
        painter->drawText(r, flags, bar.text);
    }
}

// Draws one scroll-bar step button: a box with a line arrow at its centre. The same code serves
// both ends and both orientations.
void drawScrollBarArrow(const PelqaStyle& style, QStyle::ControlElement element,
                        const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const bool subLine = element == QStyle::CE_ScrollBarSubLine;
    // A sub-line button points toward the start. In a right-to-left horizontal bar the start is on
    // the right, so the pointing flips. For example, SubLine in a right-to-left horizontal bar
    // points right.
    const bool towardsStart = subLine != (horizontal && bar.direction == Qt::RightToLeft);
    const bool over = hasShape(widget, Shape::ScrollOver);
    const QStyle::State s = bar.state;
    const bool enabled = s & QStyle::State_Enabled;
    QColor arrow = ownExtendedColor(style, SliderArrow, bar.palette.color(QPalette::BrightText));
    if (enabled && (s & QStyle::State_MouseOver))
        arrow = arrow.lighter(hoverLighterFactor(s));

    const PainterStateSaver saver(painter, false);
    const QRect& o = bar.rect;
    QRect r = o;
    // The rect is shrunk so that the outline, which drawRect paints on the right and bottom edges,
    // stays inside. The far-end button also grows one pixel back toward the track, so it shares an
    // edge with the page area. The ScrollOver shape trims 2 pixels instead of 1 at the far end.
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
    // Without ScrollOver, the end button first paints its outer edge in the Window colour. The
    // outline below is moved off that edge.
    if (!over && !towardsStart) {
        painter->setPen(bar.palette.color(QPalette::Window));
        if (horizontal)
            painter->drawLine(o.topRight(), o.bottomRight());
        else
            painter->drawLine(o.bottomLeft(), o.bottomRight());
    }
    painter->setPen(activeMidlight(bar));
    painter->setBrush(bar.palette.color(QPalette::Window));
    // The clip to the full option rect cuts off the outline part that the grown rect pushed
    // outside.
    painter->setClipRect(o);
    painter->drawRect(r);
    const bool mini = hasShape(widget, Shape::ScrollMini);
    const bool midi = hasShape(widget, Shape::ScrollMidi);
    // Arrow tip and line count scale with the style and shrink for the Mini and Midi shapes. If
    // scaling leaves no lines, only the box is drawn.
    const int tip = style.scaledInt(mini ? 1 : 2);
    const int count = style.scaledInt(mini ? 2 : (midi ? 3 : 4));
    if (count <= 0)
        return;
    painter->setPen(arrow);
    const ArrowDirection direction = horizontal ? (towardsStart ? ArrowDirection::Left : ArrowDirection::Right)
                                                : (towardsStart ? ArrowDirection::Up : ArrowDirection::Down);
    drawLineArrow(painter, QPoint((o.left() + o.right()) / 2, (o.top() + o.bottom()) / 2), tip, count, direction);
}

// Draws the scroll-bar handle as an outlined box in the Button colour, with three short grip lines
// across its middle. The handle lightens on hover.
void drawScrollBarSlider(const PelqaStyle& style, const QStyleOptionSlider& bar, QPainter* painter,
                         const QWidget* widget)
{
    if (!bar.rect.isValid())
        return;
    const PainterStateSaver saver(painter, false);
    const QStyle::State s = bar.state;
    QColor fill = bar.palette.color(QPalette::Button);
    if (s & QStyle::State_MouseOver)
        fill = fill.lighter(hoverLighterFactor(s));
    const bool horizontal = bar.orientation == Qt::Horizontal;
    QRect r = bar.rect;
    // The handle is inset one pixel on the track's outer side and two on the other. The one-pixel
    // trim at the far end leaves room for drawRect's right and bottom outline.
    if (horizontal)
        r.setCoords(r.left(), r.top() + 1, r.right() - 1, r.bottom() - 2);
    else
        r.setCoords(r.left() + 1, r.top(), r.right() - 2, r.bottom() - 1);
    painter->setPen(ownExtendedColor(style, SliderFrame, bar.palette.color(QPalette::Active, QPalette::Mid)));
    painter->setBrush(fill);
    painter->drawRect(r);
    // The grip lines are inset from the handle's edges by 0 (Mini), 1 (Midi) or 2 (other shapes)
    // pixels, scaled. At scale 1 the three lines sit at m-2, m and m+2, around the handle's centre
    // plus one.
    const int b = hasShape(widget, Shape::ScrollMini) ? 0 : (hasShape(widget, Shape::ScrollMidi) ? 1 : 2);
    const int e = style.scaledInt(b);
    const int f = style.scaledInt(2);
    painter->setPen(activeMidlight(bar));
    const int m = (horizontal ? r.left() + r.right() : r.top() + r.bottom()) / 2 + 1;
    for (const int at : {m - f, m, m + f}) {
        if (horizontal)
            painter->drawLine(at, r.top() + e + 1, at, r.bottom() - e);
        else
            painter->drawLine(r.left() + e + 1, at, r.right() - e, at);
    }
}

} // namespace

// Paints one menu entry: a separator with an optional label, or an item with a check mark or
// checked square, an icon, text, a shortcut and a submenu arrow. Layout is computed left-to-right
// and mirrored with visualRect for right-to-left menus. The look argument supplies the separator
// colour and extent, the shortcut gap and the check-square sizing.
void drawMenuItem(const PelqaStyle& style, const QStyleOptionMenuItem& item, QPainter* painter,
                  const QWidget* widget, const MenuItemLook& look)
{
    const PainterStateSaver saver(painter, false);
    const QPalette& pal = item.palette;
    const QRect& r = item.rect;
    const double s = style.scale();
    // Menus stand a little lighter than the window behind them.
    const QColor background = pal.color(QPalette::Window).lighter(103);
    painter->setPen(pal.color(QPalette::ButtonText));
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(r, background);
        // In a labelled separator, m becomes the label width plus the margin, so the rule starts
        // after the text. In right-to-left menus that same gap is taken off the rule's right end
        // instead.
        const int e = static_cast<int>(5 * s);
        int m = 0;
        if (!item.text.isEmpty()) {
            painter->setFont(item.font);
            style.drawItemText(painter, QRect(QPoint(r.left() + e, r.top()), QPoint(r.right() - e, r.bottom())),
                               Qt::AlignLeft | Qt::AlignVCenter, pal, item.state & QStyle::State_Enabled,
                               item.text, QPalette::Text);
            m = e + item.fontMetrics.horizontalAdvance(item.text);
        }
        // An invalid separatorRule colour means the rule uses a half-and-half mix of the disabled
        // Window and WindowText colours.
        painter->setPen(look.separatorRule.isValid()
                            ? look.separatorRule
                            : mixColors(pal.color(QPalette::Disabled, QPalette::Window),
                                        pal.color(QPalette::Disabled, QPalette::WindowText), 50));
        const int y = (r.top() + r.bottom()) / 2;
        const bool rtl = item.direction == Qt::RightToLeft;
        // separatorRuleExtra lengthens the rule past the right margin. A negative value shortens
        // it.
        painter->drawLine(r.left() + e + (rtl ? 0 : m), y, r.right() - e + look.separatorRuleExtra - (rtl ? m : 0), y);
        return;
    }
    const bool iconMenu = isIconMenu(widget);
    const bool enabled = item.state & QStyle::State_Enabled;
    // A disabled item never shows as selected, even when the menu marks it so.
    const bool selected = (item.state & QStyle::State_Selected) && enabled;
    painter->fillRect(r, selected ? ownExtendedColor(style, MenuItemHighlight, pal.color(QPalette::Dark))
                                  : background);
    // The icon column width is shared by the check mark, the icon and the text offset below.
    const int column = menuIconColumn(style, item, widget);
    if (item.checkType != QStyleOptionMenuItem::NotCheckable) {
        // A checkable item without an icon gets a check-mark primitive in a square 12*scale+1
        // pixels wide. The square sits 2 scaled pixels from the left, vertically centred, and is
        // mirrored in right-to-left menus. When the row is selected, State_MouseOver is added to
        // the mark's option.
        if (item.icon.isNull()) {
            const int side = static_cast<int>(12 * s + 1);
            QStyleOptionMenuItem mark = item;
            mark.rect = QStyle::visualRect(item.direction, r,
                                           QRect(r.left() + style.scaledInt(2),
                                                 static_cast<int>((r.top() + r.bottom()) / 2 - 6 * s), side, side));
            if (selected)
                mark.state |= QStyle::State_MouseOver;
            style.drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &mark, painter, widget);
        } else if (item.checked) {
            const PainterStateSaver box(painter, false);
            const int side = look.checkSquareIsColumn || iconMenu ? column : item.maxIconWidth;
            QRect square(r.left(), r.top() + (r.bottom() - side - r.top() + 1) / 2, side, side);
            square = QStyle::visualRect(item.direction, r, square).intersected(r);
            const CheckedSquareColours colours = checkedSquareColours(style, pal);
            QColor fill = colours.fill;
            if (selected)
                fill.setAlphaF(0.5);
            painter->setBrush(fill);
            painter->setPen(colours.edge);
            const int k = style.scaledInt(1);
            painter->drawRect(QRect(QPoint(square.left() + k, square.top() + k),
                                    QPoint(square.right() - k, square.bottom() - k)));
        }
    }
    // This is the icon column in visual coordinates. The icon pixmap is centred inside it.
    const QRect check = QStyle::visualRect(item.direction, r, QRect(QPoint(r.left(), r.top()),
                                                                    QPoint(r.left() + column - 1, r.bottom())));
    if (!item.icon.isNull()) {
        const int extent = style.pixelMetric(QStyle::PM_SmallIconSize, &item, widget);
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : (selected ? QIcon::Active : QIcon::Normal);
        const QPixmap pixmap = item.icon.pixmap(extent, mode, item.checked ? QIcon::On : QIcon::Off);
        painter->drawPixmap((check.left() + check.right()) / 2 - (pixmap.width() - 1) / 2,
                            (check.top() + check.bottom()) / 2 - (pixmap.height() - 1) / 2, pixmap);
    }
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    if (!item.text.isEmpty()) {
        const PainterStateSaver textState(painter, true);
        // The text starts 3*scale pixels past the icon column. It ends before the shortcut tab
        // width and a further 15 scaled pixels, and has 2 scaled pixels of margin above and below.
        QRect textRect(QPoint(r.left() + static_cast<int>(3 * s + column), r.top() + style.scaledInt(2)),
                       QPoint(r.right() - item.tabWidth - style.scaledInt(15) + 1, r.bottom() - style.scaledInt(2)));
        textRect = QStyle::visualRect(item.direction, r, textRect);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= mnemonicFlag(style, &item, widget);
        QFont font = item.font;
        if (item.menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setBold(true);
        painter->setFont(font);
        QString text = item.text;
        // Text after the first tab is the shortcut. It is drawn in its own rect, from shortcutGap
        // past the text rect to the row's right edge, and the main text keeps only the part before
        // the tab.
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            const QRect shortcut = QStyle::visualRect(item.direction, r,
                                                      QRect(QPoint(textRect.right() + look.shortcutGap, textRect.top()),
                                                            QPoint(r.right(), textRect.bottom())));
            painter->drawText(shortcut, flags, text.mid(tab + 1));
            text = text.left(tab);
        }
        painter->drawText(textRect, flags, text);
    }
    // The submenu arrow box is (height-4)/2 pixels square, ends 4 pixels from the right edge and
    // is vertically centred. A 24-pixel row gives g=20: a 10x10 box whose top is 7 pixels below
    // the row top.
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int g = r.height() - 4;
        const int top = r.top() + r.height() / 2 - g / 4;
        QStyleOptionMenuItem arrow = item;
        arrow.rect = QStyle::visualRect(item.direction, r, QRect(QPoint(r.right() - g / 2 - 3, top),
                                                                 QPoint(r.right() - 4, top + g / 2 - 1)));
        style.drawPrimitive(item.direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                              : QStyle::PE_IndicatorArrowRight,
                            &arrow, painter, widget);
    }
}

namespace {

// Paints a triangular-shaped tab as a flat box. The selected tab is filled with the window colour,
// or with the widget's ActiveTabColor property when one is set. Unselected tabs use the shadow
// colours plus a line on the side facing the page.
void drawTriangularTab(const PelqaStyle& style, const QStyleOptionTab& tab, QPainter* painter,
                       const QWidget* widget)
{
    const QPalette& pal = tab.palette;
    const QColor line = ownExtendedColor(style, TabLineHighlight, pal.color(QPalette::Dark));
    const QColor shadow = ownExtendedColor(style, TabLineShadow, pal.color(QPalette::Light));
    const QColor fill = ownExtendedColor(style, TabShadow, pal.color(QPalette::Mid));
    QColor selectedFill = pal.color(QPalette::Window);
    if (widget && widget->property("ActiveTabColor").isValid())
        selectedFill = widget->property("ActiveTabColor").value<QColor>();
    const bool border = hasShape(widget, Shape::BorderOver) || hasShape(widget, Shape::BorderNone);
    const bool first = tab.position == QStyleOptionTab::Beginning || tab.position == QStyleOptionTab::OnlyOneTab;

    QRect r = tab.rect;
    // The tab's own widget or its parent may be a QTabWidget. Its contents margins push the tab
    // down, and the first tab is pushed right as well.
    const QTabWidget* tabWidget = nullptr;
    if (widget) {
        tabWidget = qobject_cast<const QTabWidget*>(widget);
        if (!tabWidget)
            tabWidget = qobject_cast<const QTabWidget*>(widget->parentWidget());
    }
    if (tabWidget) {
        const QMargins m = tabWidget->contentsMargins();
        r.setTop(r.top() + m.top());
        if (first)
            r.setLeft(r.left() + m.left());
    }
    const PainterStateSaver saver(painter, false);
    if (tab.shape == QTabBar::TriangularNorth)
        r.setBottom(r.bottom() - 1);
    painter->setClipRect(r);
    QRect t = r;
    // The first north tab of a BorderOver or BorderNone widget is widened one pixel to the left,
    // so its left outline falls outside the clip. The other cases shrink the box on the sides
    // where drawRect's outline would leave the clip.
    if (first && border && tab.shape == QTabBar::TriangularNorth) {
        r.setLeft(r.left() - 1);
        t = r.adjusted(0, 0, -1, 0);
    } else {
        switch (tab.shape) {
        case QTabBar::TriangularNorth: t.setRight(t.right() - 1); break;
        case QTabBar::TriangularSouth: t.adjust(0, -1, -1, -1); break;
        case QTabBar::TriangularWest: t.setBottom(t.bottom() - 1); break;
        default: t.adjust(-1, 0, -1, -1); break;
        }
    }
    const bool selected = tab.state & QStyle::State_Selected;
    painter->setPen(selected ? line : shadow);
    painter->setBrush(selected ? selectedFill : fill);
    painter->drawRect(t);
    // An unselected tab gets a line on its page side: bottom for north, top for south, right for
    // west, left for east. The selected tab has none, so it opens into the page.
    if (!selected) {
        painter->setPen(line);
        switch (tab.shape) {
        case QTabBar::TriangularNorth: painter->drawLine(r.bottomLeft(), r.bottomRight()); break;
        case QTabBar::TriangularSouth: painter->drawLine(r.topLeft(), r.topRight()); break;
        case QTabBar::TriangularWest: painter->drawLine(r.topRight(), r.bottomRight()); break;
        default: painter->drawLine(r.topLeft(), r.bottomLeft()); break;
        }
    }
}

// Draws a tab's icon and text at the positions pelqaTabLayout computes. East and west tabs rotate
// the painter first, so their label runs along the tab.
void drawTabLabel(const PelqaStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QRect& r = tab.rect;
    const bool east = tab.shape == QTabBar::RoundedEast || tab.shape == QTabBar::TriangularEast;
    const bool west = tab.shape == QTabBar::RoundedWest || tab.shape == QTabBar::TriangularWest;
    // East tabs turn 90 degrees about the top-right corner and west tabs turn -90 degrees about
    // the bottom-left, so the rotated origin lands on the tab's corner.
    if (east) {
        painter->translate(r.right() + 1, r.top());
        painter->rotate(90);
    } else if (west) {
        painter->translate(r.left(), r.bottom() + 1);
        painter->rotate(-90);
    }
    const TabLayout layout = pelqaTabLayout(style, &tab, widget);
    const bool enabled = tab.state & QStyle::State_Enabled;
    if (!tab.icon.isNull()) {
        const QPixmap pixmap = tab.icon.pixmap(tab.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                               (tab.state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
        painter->drawPixmap(layout.icon.topLeft(), pixmap);
    }
    // Mnemonic underlines are shown only when the proxy style's SH_UnderlineShortcut hint is on.
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, &tab, widget))
        flags |= Qt::TextHideMnemonic;
    style.proxy()->drawItemText(painter, layout.text, flags, tab.palette, enabled, tab.text, QPalette::WindowText);
}

// Draws QFrame shapes with the line widths multiplied by the style's scale. Plain frames use the
// active midlight colour; raised or sunken ones use Qt's shade helpers. StyledPanel is handed on
// as a PE_Frame primitive.
void drawShapedFrame(const PelqaStyle& style, const QStyleOptionFrame& frame, QPainter* painter,
                     const QWidget* widget)
{
    const bool ignoreScale = widgetFlag(widget, "IgnoreScale");
    // A widget flagged IgnoreScale keeps its line widths as set. Otherwise, for example, lineWidth
    // 1 at scale 1.5 rounds to 2.
    const double s = ignoreScale ? 1.0 : style.scale();
    const int lw = qRound(frame.lineWidth * s);
    const int mlw = qRound(frame.midLineWidth * s);
    const QColor plain = activeMidlight(frame);
    const bool raised = frame.state & QStyle::State_Raised;
    const bool sunken = frame.state & QStyle::State_Sunken;
    const QRect& r = frame.rect;
    // The shade helpers carry on with negative sizes and widths; a frame too small to hold its
    // lines draws nothing.
    if (r.width() <= 0 || r.height() <= 0 || lw < 0 || mlw < 0)
        return;
    switch (frame.frameShape) {
    case QFrame::Box:
        if (raised || sunken)
            qDrawShadeRect(painter, r, frame.palette, sunken, lw, mlw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::Panel:
        if (raised || sunken)
            qDrawShadePanel(painter, r, frame.palette, sunken, lw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::WinPanel:
        if (raised || sunken)
            qDrawWinPanel(painter, r, frame.palette, sunken);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::StyledPanel:
        (widget ? widget->style() : style.proxy())->drawPrimitive(QStyle::PE_Frame, &frame, painter, widget);
        break;
    case QFrame::HLine:
    case QFrame::VLine: {
        QPoint p1, p2;
        // The separator line runs through the middle of the rect. Its end point lies one pixel
        // past the right or bottom edge, so the line spans the whole width or height.
        if (frame.frameShape == QFrame::HLine) {
            p1 = QPoint(r.left(), r.top() + r.height() / 2);
            p2 = QPoint(r.right() + 1, p1.y());
        } else {
            p1 = QPoint(r.left() + r.width() / 2, r.top());
            p2 = QPoint(p1.x(), r.bottom() + 1);
        }
        if (raised || sunken) {
            qDrawShadeLine(painter, p1, p2, frame.palette, sunken, lw, mlw);
        } else {
            const PainterStateSaver saver(painter, false);
            painter->setPen(QPen(plain, lw));
            painter->drawLine(p1, p2);
        }
        break;
    }
    default:
        break;
    }
}

// Tiles a grip image along a column or row with a 2-pixel gap after each tile. Only whole tiles
// are drawn: for example, a 30-pixel area with a 4-pixel tile fits 30/6 = 5 tiles. Nothing is
// drawn if the tinted tile is null.
void drawGrip(const QStyleOption& option, QPainter* painter, const QWidget* widget, const QRect& area, bool column)
{
    const QImage tile = gripTile("skin/toolbar-handle-simple.png", gripShade(option, widget),
                                 option.palette.color(QPalette::Light));
    if (tile.isNull())
        return;
    if (column) {
        const int count = area.height() / (tile.height() + 2);
        for (int i = 0; i < count; ++i)
            painter->drawImage(area.left(), area.top() + i * (tile.height() + 2), tile);
    } else {
        const int count = area.width() / (tile.width() + 2);
        for (int i = 0; i < count; ++i)
            painter->drawImage(area.left() + i * (tile.width() + 2), area.top(), tile);
    }
}

// Draws the edge lines of a toolbar. TopBar widgets and toolbars with line width 0 get nothing.
// ToolBar-shaped widgets get a double outline. All other toolbars get shade and light lines chosen
// by their dock area and by where their line sits among stacked toolbar lines.
void drawToolBar(const QStyleOptionToolBar& bar, QPainter* painter, const QWidget* widget)
{
    if (hasShape(widget, Shape::TopBar) || bar.lineWidth == 0)
        return;
    const QRect& o = bar.rect;
    const QPalette& pal = bar.palette;
    if (hasShape(widget, Shape::ToolBar)) {
        const PainterStateSaver saver(painter, true);
        painter->setClipRect(o);
        QRect r = o;
        // The outline rect is moved so that the edge shared with the neighbouring area falls
        // outside the clip. In the top area the top edge lands at top-1 and is cut off.
        switch (bar.toolBarArea) {
        case Qt::LeftToolBarArea:
        case Qt::RightToolBarArea: r.adjust(0, -1, -1, 0); break;
        case Qt::BottomToolBarArea: r.adjust(0, 0, -1, 0); break;
        case Qt::TopToolBarArea: r.adjust(0, -1, -1, -1); break;
        default: break;
        }
        painter->setBrush(Qt::NoBrush);
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawRect(r);
        painter->setPen(pal.color(QPalette::Light));
        painter->drawRect(r.adjusted(1, 1, -1, -1));
        return;
    }
    const PainterStateSaver saver(painter, false);
    const QColor corner = gripShade(bar, widget);
    const QColor light = pal.color(QPalette::Window).lighter(104);
    // Sets the pen and draws one line. Each call below draws a single-pixel edge in the shade or
    // the lighter window colour.
    auto line = [painter](const QColor& colour, QPoint a, QPoint b) {
        painter->setPen(colour);
        painter->drawLine(a, b);
    };
    const int x1 = o.left(), x2 = o.right(), y1 = o.top(), y2 = o.bottom();
    const auto position = bar.positionOfLine;
    const bool beginning = position == QStyleOptionToolBar::Beginning;
    const bool middle = position == QStyleOptionToolBar::Middle;
    const bool end = position == QStyleOptionToolBar::End;
    const bool only = position == QStyleOptionToolBar::OnlyOne;
    // Lines between stacked toolbars get a shade line on one side and a light line on the other.
    // The first and last lines of a stack add a doubled shade-and-light pair on their outer edge.
    switch (bar.toolBarArea) {
    case Qt::BottomToolBarArea:
        if (middle || end)
            line(corner, {x1, y2}, {x2, y2});
        if (beginning || only) {
            line(corner, {x1, y2 - 1}, {x2, y2 - 1});
            line(light, {x1, y2}, {x2, y2});
        }
        if (end) {
            line(corner, {x1, y1}, {x2, y1});
            line(light, {x1, y1 + 1}, {x2, y1 + 1});
        } else {
            line(light, {x1, y1}, {x2, y1});
        }
        break;
    case Qt::TopToolBarArea:
        if (beginning || middle)
            line(corner, {x1, y2}, {x2, y2});
        if (end || only) {
            line(light, {x1, y2}, {x2, y2});
            line(corner, {x1, y2 - 1}, {x2, y2 - 1});
        }
        line(light, {x1, y1}, {x2, y1});
        break;
    case Qt::RightToolBarArea:
        if (middle || end)
            line(corner, {x2, y1}, {x2, y2});
        if (beginning || middle)
            line(light, {x1, y1}, {x1, y2});
        if (end || only) {
            line(corner, {x1, y1}, {x1, y2});
            line(light, {x1 + 1, y1}, {x1 + 1, y2});
        }
        break;
    case Qt::LeftToolBarArea:
        if (middle || end) {
            line(light, {x1, y1}, {x1, y2});
            if (end) {
                line(corner, {x2 - 1, y1}, {x2 - 1, y2});
                line(light, {x2, y1}, {x2, y2});
            }
        } else {
            line(corner, {x2, y1}, {x2, y2});
        }
        break;
    default:
        break;
    }
}

// Outlines a toolbox tab. From the near edge, 2 pixels above the bottom, the line runs a tenth of
// the width inward, then climbs diagonally across height-2 pixels to the top, then runs along the
// top to the far edge. Right-to-left tabs are mirrored. The outline is drawn once in the window
// outline colour and again one pixel lower in Base.
void drawToolBoxTabShape(const QStyleOptionToolBox& box, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QRect& r = box.rect;
    const int d = r.width() / 10;
    const int g = r.height() - 2;
    const bool rtl = box.direction == Qt::RightToLeft;
    const int sign = rtl ? -1 : 1;
    const int edge = rtl ? r.left() : r.right();
    const QPoint a(edge, r.bottom() - 2);
    const QPoint b(edge - sign * d, r.bottom() - 2);
    const QPoint c(edge - sign * (d + g), r.top());
    const QPoint e(rtl ? r.right() : r.left(), r.top());
    // Each segment after the first starts one pixel further along, so the shared corner pixel is
    // not painted twice.
    const QPoint shift(-sign, 0);
    auto outline = [&](const QColor& colour, int dy) {
        const QPoint down(0, dy);
        painter->setPen(colour);
        painter->drawLine(a + down, b + down);
        painter->drawLine(b + shift + down, c + down);
        painter->drawLine(c + shift + down, e + down);
    };
    outline(windowOutline(box.palette), 0);
    outline(box.palette.color(QPalette::Base), 1);
    Q_UNUSED(widget);
}

} // namespace

// Gives the left edge of the moving busy block. The step wraps over the inner width plus the block
// width and is shifted left by one block. The block therefore starts fully left of the bar, slides
// across and leaves on the right. For example, left 2, width 100, block 20 and step 130 give a
// period of 120 and a start of 2+10-20 = -8. A negative step counts as 0.
int busyBlockStart(int innerLeft, int innerWidth, int blockWidth, int step)
{
    const int period = std::max(1, innerWidth + blockWidth);
    return innerLeft + std::max(0, step) % period - blockWidth;
}

// Paints the control elements this style draws itself and returns true when the element is done.
// It returns false for a null option or painter, an option of the wrong kind or version, or an
// element it leaves to the caller. Element numbers above CE_CustomBase are sent to
// drawPelqaCustomControl.
bool drawPelqaControl(const PelqaStyle& style, QStyle::ControlElement element,
                      const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (!option || !painter)
        return false;
    const QRect& r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State s = option->state;
    switch (element) {
    case QStyle::CE_PushButtonBevel: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button)
            return false;
        // An enabled flat button that is hovered but not pressed or on gets a 40%-opaque Button
        // wash. The bevel itself still comes from the base.
        if ((button->features & QStyleOptionButton::Flat) && (s & QStyle::State_Enabled)
            && (s & QStyle::State_MouseOver) && !(s & (QStyle::State_Sunken | QStyle::State_On))) {
            QColor c = pal.color(QPalette::Button);
            c.setAlphaF(0.4);
            painter->fillRect(r.adjusted(0, 0, -1, -1), c);
        }
        return false; // then the base bevel
    }
    case QStyle::CE_PushButtonLabel: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // Only PushWrapText buttons are labelled here, with word wrap. Other buttons fall through
        // to the caller.
        if (!button || !hasShape(widget, Shape::PushWrapText))
            return false;
        QRect text = r;
        if (button->features & QStyleOptionButton::HasMenu)
            text.setRight(text.right() - style.pixelMetric(QStyle::PM_MenuButtonIndicator, button, widget));
        if (s & (QStyle::State_On | QStyle::State_Sunken))
            text.translate(style.pixelMetric(QStyle::PM_ButtonShiftHorizontal, button, widget),
                           style.pixelMetric(QStyle::PM_ButtonShiftVertical, button, widget));
        int flags = Qt::AlignCenter | Qt::TextWordWrap;
        flags |= mnemonicFlag(style, button, widget);
        if (!button->icon.isNull()) {
            const QIcon::Mode mode = !(s & QStyle::State_Enabled) ? QIcon::Disabled
                                   : (s & QStyle::State_HasFocus) ? QIcon::Active : QIcon::Normal;
            const QPixmap pixmap = button->icon.pixmap(button->iconSize, mode,
                                                       (s & QStyle::State_On) ? QIcon::On : QIcon::Off);
            // Icon and text are placed as one centred group, with a 4-pixel gap between them. The
            // icon width is taken in device-independent pixels. For example, a 100-pixel rect, a
            // 16-pixel icon and 40 pixels of text give total 60, x=left+20, and text starting at
            // x+20.
            const int textWidth = button->fontMetrics.boundingRect(text, flags, button->text).width();
            const int total = pixmap.width() / std::max(1.0, pixmap.devicePixelRatio()) + (button->text.isEmpty() ? 0 : 4 + textWidth);
            const int x = text.left() + (text.width() - total) / 2;
            const int iconHeight = static_cast<int>(pixmap.height() / std::max(1.0, pixmap.devicePixelRatio()));
            painter->drawPixmap(x, text.top() + (text.height() - iconHeight) / 2, pixmap);
            text.setLeft(x + total - textWidth);
        }
        style.proxy()->drawItemText(painter, text, flags, pal, s & QStyle::State_Enabled, button->text,
                                    QPalette::ButtonText);
        return true;
    }
    case QStyle::CE_TabBarTab: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return false;
        const auto* bar = qobject_cast<const QTabBar*>(widget);
        // A selected triangular tab inside a QTabBar is drawn in a bold font. Its text is
        // re-elided from the bar's current tab text to fit the text rect in that wider font. Other
        // tabs are drawn as they are.
        if ((s & QStyle::State_Selected) && isTriangularTab(tab->shape) && bar) {
            const PainterStateSaver saver(painter, true);
            QFont font = painter->font();
            font.setWeight(75);
            painter->setFont(font);
            QStyleOptionTab copy = *tab;
            const QRect textRect = style.subElementRect(QStyle::SE_TabBarTabText, tab, widget);
            copy.text = QFontMetrics(font).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                      textRect.width());
            style.drawControl(QStyle::CE_TabBarTabShape, &copy, painter, widget);
            style.drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
            return true;
        }
        // The shape goes first and the label second, so the text lands on top of the tab fill.
        style.drawControl(QStyle::CE_TabBarTabShape, option, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, option, painter, widget);
        return true;
    }
    case QStyle::CE_TabBarTabShape: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return false;
        // Tabs with other shapes draw no shape here, yet still count as handled.
        if (isTriangularTab(tab->shape))
            drawTriangularTab(style, *tab, painter, widget);
        return true;
    }
    case QStyle::CE_TabBarTabLabel: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return false;
        drawTabLabel(style, *tab, painter, widget);
        return true;
    }
    case QStyle::CE_ProgressBarGroove: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar)
            return false;
        const PainterStateSaver saver(painter, false);
        // The groove outline is a 75 mix of the active Midlight and Window colours. Its fill is
        // the extended ProgressBarBackground colour, falling back to Button.
        painter->setPen(mixColors(pal.color(QPalette::Active, QPalette::Midlight),
                                  pal.color(QPalette::Active, QPalette::Window), 75));
        painter->setBrush(styleExtendedColor(ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return true;
    }
    case QStyle::CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            drawProgressContents(style, *bar, painter);
            return true;
        }
        return false;
    case QStyle::CE_ProgressBarLabel:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            drawProgressLabel(*bar, painter);
            return true;
        }
        return false;
    case QStyle::CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(style, *item, painter, widget, MenuItemLook{});
            return true;
        }
        return false;
    case QStyle::CE_MenuBarItem: {
        // An unhighlighted menu-bar item is just filled with the window colour. A highlighted one
        // gets an outlined box with a two-tone inner bevel, darker when pressed.
        const bool lit = (s & QStyle::State_Enabled) && (s & QStyle::State_Selected);
        if (!lit) {
            painter->fillRect(r, pal.color(QPalette::Window));
        } else {
            const PainterStateSaver saver(painter, false);
            const QColor button = pal.color(QPalette::Button);
            const bool pressed = s & (QStyle::State_Sunken | QStyle::State_On);
            painter->setPen(windowOutline(pal));
            painter->setBrush(pal.color(QPalette::Window));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->setPen(pressed ? button.darker(118) : button.lighter(104));
            painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
            painter->drawLine(r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 2);
            painter->setPen(pressed ? button.darker(114) : button.darker(105).darker(102));
            painter->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
            painter->drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 2);
        }
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The base draws the label from a copy with Selected and Sunken cleared, so it sees an
            // unselected, unpressed item over the bevel drawn above.
            QStyleOptionMenuItem copy = *item;
            copy.state &= ~(QStyle::State_Selected | QStyle::State_Sunken);
            style.QCommonStyle::drawControl(element, &copy, painter, widget);
        }
        return true;
    }
    case QStyle::CE_MenuBarEmptyArea:
        // Only a menu bar whose parent is a QMainWindow gets the window fill and a Dark bottom
        // rule. Any other menu bar's empty area is left unpainted but still counts as handled.
        if (widget && qobject_cast<const QMainWindow*>(widget->parentWidget())) {
            const PainterStateSaver saver(painter, false);
            painter->fillRect(r, pal.color(QPalette::Window));
            painter->setPen(pal.color(QPalette::Dark));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        }
        return true;
    case QStyle::CE_HeaderSection: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header)
            return false;
        const PainterStateSaver saver(painter, false);
        QColor fill = pal.color(QPalette::Button).lighter(104);
        QColor edge = fill;
        // A pressed enabled section swaps the light button fill for a darker window tone.
        if ((s & QStyle::State_Enabled) && (s & QStyle::State_Sunken)) {
            fill = pal.color(QPalette::Window).darker(110);
            edge = pal.color(QPalette::Window).darker(114);
        }
        // Horizontal sections, except a lone one, reach one pixel left, and vertical sections one
        // pixel up. Neighbouring sections then share one outline line instead of doubling it.
        const int a = header->orientation == Qt::Horizontal && header->position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
        const int b = header->orientation == Qt::Vertical ? 1 : 0;
        painter->setBrush(Qt::NoBrush);
        painter->setPen(windowOutline(pal));
        painter->drawRect(QRect(QPoint(r.left() - a, r.top() - b), QPoint(r.right() - 1, r.bottom() - 1)));
        painter->setPen(edge);
        painter->setBrush(fill);
        painter->drawRect(QRect(QPoint(r.left() + 1 - a, r.top() + 1 - b), QPoint(r.right() - 2, r.bottom() - 2)));
        return true;
    }
    case QStyle::CE_SizeGrip: {
        // The image is chosen in priority order: disabled, then pressed, then hovered, then
        // normal.
        const char* name = !(s & QStyle::State_Enabled) ? "skin/statusbar-resizeico-disabled.png"
                         : (s & QStyle::State_Sunken)   ? "skin/statusbar-resizeico-clicked.png"
                         : (s & QStyle::State_MouseOver) ? "skin/statusbar-resizeico-hover.png"
                                                         : "skin/statusbar-resizeico.png";
        QPixmap pixmap;
        // The image is loaded at the scale, its shadow rows with it.
        if (style.loadPixmap(name, pixmap))
            painter->drawPixmap(r.left(), r.top() - style.scaledInt(Metrics::sizeGripShadowRows), pixmap);
        return true;
    }
    case QStyle::CE_Splitter: {
        // A hovered enabled splitter gets the Splitter1 overlay, which falls back to
        // half-transparent white.
        if ((s & QStyle::State_Enabled) && (s & QStyle::State_MouseOver))
            painter->fillRect(r, ownExtendedColor(style, Splitter1, QColor(255, 255, 255, 128)));
        // The grip is a 3-pixel-wide strip a third of the splitter's length, centred across and
        // along it. A 90-pixel-high handle gives a 30-pixel column starting 15 pixels above the
        // middle.
        if (s & QStyle::State_Horizontal) {
            const int my = (r.top() + r.bottom()) / 2 - (r.bottom() - r.top() + 1) / 6;
            const int x = r.left() + (r.right() - r.left() - 1) / 2;
            drawGrip(*option, painter, widget, QRect(QPoint(x, my), QPoint(x + 2, my + (r.bottom() - r.top() + 1) / 3 - 1)), true);
        } else {
            const int mx = (r.left() + r.right()) / 2 - (r.right() - r.left() + 1) / 6;
            const int y = r.top() + (r.bottom() - r.top() - 1) / 2;
            drawGrip(*option, painter, widget, QRect(QPoint(mx, y), QPoint(mx + (r.right() - r.left() + 1) / 3 - 1, y + 2)), false);
        }
        return true;
    }
    case QStyle::CE_ScrollBarAddLine:
    case QStyle::CE_ScrollBarSubLine:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawScrollBarArrow(style, element, *bar, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ScrollBarAddPage:
    case QStyle::CE_ScrollBarSubPage: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            return false;
        const PainterStateSaver saver(painter, false);
        // The page outline's leading edge is moved one pixel outside the clip. Only the edges away
        // from the neighbouring part show, so the outlines do not double where they meet.
        painter->setPen(activeMidlight(*option));
        painter->setBrush(pal.color(QPalette::Window));
        painter->setClipRect(r);
        if (bar->orientation == Qt::Horizontal)
            painter->drawRect(QRect(QPoint(r.left() - 1, r.top()), QPoint(r.right(), r.bottom() - 1)));
        else
            painter->drawRect(QRect(QPoint(r.left(), r.top() - 1), QPoint(r.right() - 1, r.bottom())));
        return true;
    }
    case QStyle::CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawScrollBarSlider(style, *bar, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ToolBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option)) {
            drawToolBar(*bar, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ToolBoxTabShape:
        if (const auto* box = qstyleoption_cast<const QStyleOptionToolBox*>(option); box && box->version >= 2) {
            drawToolBoxTabShape(*box, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ItemViewItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item || item->version < 4 || item->icon.isNull())
            return false;
        // Selected items show their normal icon: the selection colour already marks them.
        QStyleOptionViewItem copy = *item;
        // Each Normal pixmap size is copied into the Selected mode, so the base draws selected
        // items with their normal icon.
        for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
            copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
        // A fake-disabled item is drawn without its widget, so that the base does not read the
        // widget's disabled state back.
        const bool fakeEnabled = widget && !widget->isEnabled() && (item->state & QStyle::State_Enabled);
        style.QCommonStyle::drawControl(element, &copy, painter, fakeEnabled ? nullptr : widget);
        return true;
    }
    case QStyle::CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->version >= 3) {
            drawShapedFrame(style, *frame, painter, widget);
            return true;
        }
        return false;
    default:
        // The custom drawer gets the offset from CE_CustomBase. CE_CustomBase itself is not
        // handled and returns false.
        if (element > QStyle::CE_CustomBase)
            return drawPelqaCustomControl(style, element - QStyle::CE_CustomBase, option, painter, widget);
        return false;
    }
}

} // namespace Pelqa::Style
