// ModernStyle's custom control elements and custom complex controls: tool-bar areas, the popup
// panel with its shadow, colour swatches and tab-like header buttons; dock lines and titles,
// the octagonal outline, colour pairs and the colour ramp. Each reads its own option record
// (PelqaOptions.h) and draws nothing for any other option; without a widget they draw from the
// option alone.

#include "styles/ExtendedColorRole.h"
#include "styles/ModernDrawing.h"
#include "styles/ModernPainters.h"
#include "styles/ModernStyle.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PanelPainters.h"
#include "styles/PelqaOptions.h"
#include "styles/PelqaPainters.h"
#include "styles/UIScale.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Pelqa::Style {
namespace {

// The widget's palette wins over the one carried by the option.
QPalette widgetPalette(const QStyleOption& option, const QWidget* widget)
{
    return widget ? widget->palette() : option.palette;
}

// Fills the tool-bar area with a rounded shape in the active Window colour, then draws the handle
// when the option asks for one.
void drawToolBarArea(const ModernStyle& style, const StyleOptionToolBarArea& o, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QColor window = o.palette.color(QPalette::Active, QPalette::Window);
    painter->setPen(window);
    painter->setBrush(window);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QRect area = widget ? widget->contentsRect() : o.rect;
    // The bottom 5 pixels, scaled by the UI scale, are left unpainted; the 4-pixel radius is not
    // scaled.
    area.setHeight(area.height() - static_cast<int>(5 * currentUIScale()));
    QPainterPath path;
    path.addRoundedRect(QRectF(area), 4, 4);
    painter->fillPath(path, window);
    painter->drawPath(path);
    if (o.handle) {
        // The handle is drawn from a copy whose rectangle is replaced by the handle sub-element,
        // and only when that rectangle is valid.
        StyleOptionToolBarArea handle = o;
        handle.rect = style.subElementRect(QStyle::SE_ToolBarHandle, &o, widget);
        if (handle.rect.isValid())
            style.drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, painter, widget);
    }
}

// Draws the popup body from the origin and leaves a 5-pixel margin on the right and bottom for the
// drop shadow.
void drawPopupPanel(const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const QSize size = widget ? widget->size() : option.rect.size();
    const PainterStateSaver saver(painter, false);
    painter->setPen(styleExtendedColor(WindowBorder, Qt::black));
    painter->setBrush(styleExtendedColor(WindowBase, Qt::black));
    // For example, a 200×100 widget gets a border rectangle from (0,0) to (194,94), and the shadow
    // rectangle ends one pixel further out.
    painter->drawRect(QRect(QPoint(0, 0), QPoint(size.width() - 6, size.height() - 6)));
    drawDropShadow(painter, QRect(QPoint(0, 0), QPoint(size.width() - 5, size.height() - 5)), 4, 0, 0.3);
}

// Draws a colour swatch in one of two forms chosen by the rounded field, with an optional focus
// outline on top.
void drawSwatch(const ModernStyle& style, const StyleOptionSwatch& o, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double u = currentUIScale();
    // Line widths use the UI scale rounded to whole pixels, so strokes stay pixel-aligned at
    // fractional scales.
    const double e = qRound(u);
    const double radius = 4 * u;
    const QRectF inner = o.swatch.isEmpty() ? QRectF(o.rect) : QRectF(o.swatch);
    const QPalette pal = widgetPalette(o, widget);
    // A widget's enabled state takes precedence over the option's State_Enabled.
    const bool disabled = widget ? !widget->isEnabled() : !(o.state & QStyle::State_Enabled);
    if (!o.rounded) {
        // Disabled swatches show the Window brush; enabled ones show the pattern when set,
        // otherwise the plain colour.
        const QBrush fill = disabled ? pal.brush(QPalette::Window)
                          : o.pattern.isNull() ? QBrush(o.colour) : QBrush(o.pattern);
        painter->setBrush(fill);
        painter->setPen(QPen(pal.color(QPalette::Active, QPalette::Mid), e));
        const double in = 1.5 * e;
        // The fill is inset 1.5 line widths, which leaves a gap between the fill and the frame
        // drawn next.
        painter->drawRoundedRect(inner.adjusted(in, in, -in, -in), radius, radius);
        painter->setBrush(Qt::NoBrush);
        const bool focus = o.state & QStyle::State_HasFocus;
        // Focus thickens the frame to 2 pixels in the focus colour.
        const double width = focus ? 2.0 : e;
        painter->setPen(QPen(focus ? focusColour(style) : ownExtendedColor(style, SpinBoxFrameColor, Qt::black), width));
        // The stroke is inset half its width so it stays inside the swatch rectangle, and its
        // radius grows by the width.
        painter->drawRoundedRect(inner.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius + width,
                                 radius + width);
    } else {
        painter->setPen(QPen(disabled ? Qt::gray : Qt::black, e));
        painter->setBrush(Qt::NoBrush);
        const QRectF outline = inner.adjusted(e / 2, e / 2, -e / 2, -e / 2);
        painter->drawRoundedRect(outline, radius, radius);
        painter->setBrush(disabled ? pal.brush(QPalette::Window)
                          : o.colour.isValid() ? QBrush(o.colour) : QBrush(Qt::gray, Qt::DiagCrossPattern));
        painter->drawRoundedRect(outline.adjusted(2, 2, -2, -2), radius, radius);
    }
    if (o.focused) {
        painter->setBrush(Qt::NoBrush);
        const double in = 2 * e + 0.5;
        const QRectF dashed = inner.adjusted(in, in, -in, -in);
        // The inner outline's radius is reduced to follow the inset and never goes below zero.
        const double dashedRadius = std::max(0.0, radius - (e / 2 + 0.5));
        // The focus pen is stroked over a white line of the same path, so it stands out on dark
        // and light swatches alike.
        painter->setPen(QPen(Qt::white, e));
        painter->drawRoundedRect(dashed, dashedRadius, dashedRadius);
        painter->setPen(o.focusPen);
        painter->drawRoundedRect(dashed, dashedRadius, dashedRadius);
    }
}

// Draws a tab-like button: an outline with rounded top corners when selected (solid) or hovered
// (dashed), and a bottom line when not selected.
void drawHeaderButton(const ModernStyle& style, const StyleOptionTabButton& o, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QPalette pal = widgetPalette(o, widget);
    const QRect& r = o.rect;
    painter->fillRect(r, pal.brush(QPalette::Window));
    const double u = currentUIScale();
    const int e = qRound(u);
    QPen pen(ownExtendedColor(style, TabLineHighlight, pal.color(QPalette::Dark)), e, Qt::SolidLine, Qt::SquareCap,
             Qt::MiterJoin);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (o.selected || o.hovered) {
        // A tab outline whose two upper corners are rounded.
        const double d = 2 * 5 * u;
        // Half-pen insets keep the e-wide stroke inside the rectangle; the bottom is left open.
        const QRectF t = QRectF(r).adjusted(e / 2.0, e / 2.0, -e / 2.0, 0);
        QPainterPath outline;
        outline.moveTo(t.left(), t.bottom());
        outline.lineTo(t.left(), t.top() + d / 2);
        outline.arcTo(QRectF(t.left(), t.top(), d, d), 180, -90);
        outline.lineTo(t.right() - d / 2, t.top());
        outline.arcTo(QRectF(t.right() - d, t.top(), d, d), 90, -90);
        outline.lineTo(t.right(), t.bottom());
        pen.setStyle(o.selected ? Qt::SolidLine : Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(outline);
    }
    if (!o.selected) {
        pen.setStyle(Qt::SolidLine);
        painter->setPen(pen);
        // The line is placed so an e-wide pen stays inside the rectangle; with e = 1 it lies on
        // the bottom row.
        painter->drawLine(QPointF(r.left(), r.bottom() + 0.5 - e / 2.0), QPointF(r.right() + 1, r.bottom() + 0.5 - e / 2.0));
    }
    QFont font = o.font;
    font.setWeight(o.selected ? 75 : 50);
    painter->setFont(font);
    // The text is drawn through the application style, not the ModernStyle passed in.
    QApplication::style()->drawItemText(painter, r, Qt::AlignCenter, pal, o.state & QStyle::State_Enabled, o.text,
                                        QPalette::ButtonText);
}

// --- custom complex controls ---

void drawDockLayoutLines(const StyleOptionDockLayout& o, QPainter* painter)
{
    // Visits index i only while it is below the size of the first list, and within that range
    // skips entries a shorter list lacks and items with empty geometry.
    painter->setPen(activeMidlight(o));
    for (int i = 0; i < o.areas[0].size(); ++i) {
        for (int list = 0; list < 4; ++list) {
            if (i >= o.areas[list].size())
                continue;
            const StyleOptionDockLayout::Item& item = o.areas[list][i];
            if (item.geometry.isEmpty())
                continue;
            const QRect& g = item.geometry;
            const QMargins& m = item.margins;
            // List 0 draws vertical lines from one pixel above the item down to its bottom.
            if (list == 0) {
                if (m.left() > 0) painter->drawLine(g.left(), g.top() - 1, g.left(), g.bottom());
                if (m.right() > 0) painter->drawLine(g.right(), g.top() - 1, g.right(), g.bottom());
            } else if (list == 1) {
                // List 1 ends its left line one pixel higher and its right line one pixel lower
                // than list 0.
                if (m.left() > 0) painter->drawLine(g.left(), g.top() - 1, g.left(), g.bottom() - 1);
                if (m.right() > 0) painter->drawLine(g.right(), g.top() - 1, g.right(), g.bottom() + 1);
            } else {
                // The remaining lists draw horizontal lines along the item's top and bottom.
                if (m.top() > 0) painter->drawLine(g.topLeft(), g.topRight());
                if (m.bottom() > 0) painter->drawLine(g.bottomLeft(), g.bottomRight());
            }
        }
    }
}

// Draws separator lines for a dock area in coordinates starting at the origin, reaching the option
// rectangle's right and bottom.
void drawDockAreaLines(const StyleOptionDockArea& o, QPainter* painter)
{
    painter->setPen(activeMidlight(o));
    const int x2 = o.rect.right();
    const int y2 = o.rect.bottom();
    const QMargins& m = o.margins;
    if (o.area == Qt::LeftDockWidgetArea || o.area == Qt::RightDockWidgetArea) {
        // Side areas always get a bottom line; left and right lines follow the margins.
        painter->drawLine(0, y2, x2, y2);
        if (m.left() > 0) painter->drawLine(0, 0, 0, y2);
        if (m.right() > 0) painter->drawLine(x2, 0, x2, y2);
        const QRect& s = o.underlined;
        // The underline is drawn for any non-inverted rectangle, including one a single pixel
        // wide.
        if (s.left() <= s.right() && s.top() <= s.bottom())
            painter->drawLine(s.left(), s.bottom(), s.right(), s.bottom());
    } else if (o.area == Qt::TopDockWidgetArea || o.area == Qt::BottomDockWidgetArea) {
        painter->drawLine(0, -4, 0, y2);
        painter->drawLine(x2, -4, x2, y2);
        if (m.top() > 0) painter->drawLine(0, 0, x2, 0);
        if (m.bottom() > 0) painter->drawLine(0, y2, x2, y2);
    } else {
        painter->drawLine(0, 0, 0, y2);
        painter->drawLine(x2, 0, x2, y2);
    }
}

// Strokes an octagon with corners cut by 7 pixels times the style scale, using the current brush.
void drawOctagon(const ModernStyle& style, const QStyleOptionComplex& o, QPainter* painter)
{
    painter->setPen(o.palette.color(QPalette::Window));
    const int c = qRound(7 * style.scale());
    const int w = o.rect.width() - 1;
    const int h = o.rect.height() - 1;
    QPainterPath path;
    path.moveTo(0, c);
    // For example, a 100×40 rectangle with c = 7 visits (7,0), (92,0), (99,7), (99,32), (92,39),
    // (7,39) and (0,32).
    for (const QPoint& p : {QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h - c), QPoint(w - c, h),
                            QPoint(c, h), QPoint(0, h - c), QPoint(0, c)})
        path.lineTo(p);
    painter->drawPath(path);
}

void drawDockTitle(const ModernStyle& style, const StyleOptionDockTitle& o, QPainter* painter)
{
    const int x2 = o.rect.right();
    const int y2 = o.rect.bottom();
    // A title height of zero or less uses the whole rectangle's height.
    const int height = o.titleHeight > 0 ? o.titleHeight : o.rect.height();
    const QRect t(QPoint(0, 0), QPoint(o.rect.right() - o.rect.left(), height - 1));
    const QColor fill = o.colour.isValid() ? o.colour : o.palette.color(QPalette::Active, QPalette::Window);
    if (o.steppedCorners) {
        // Three overlapping rectangles, each stepped in one more pixel at the top, clip the fill
        // into 2-pixel stepped top corners.
        QRegion steps(QRect(QPoint(t.left(), t.top() + 2), t.bottomRight()));
        steps += QRect(QPoint(t.left() + 1, t.top() + 1), QPoint(t.right() - 1, t.bottom()));
        steps += QRect(QPoint(t.left() + 2, t.top()), QPoint(t.right() - 2, t.bottom()));
        painter->setClipRegion(steps);
    }
    painter->fillRect(t, fill);
    // Clipping is switched off entirely here, including any clip the painter already had.
    painter->setClipping(false);
    painter->setPen(styleExtendedColor(TabLineHighlight, o.palette.color(QPalette::Dark)));
    // The highlight line sits one row above the band's bottom.
    painter->drawLine(0, t.bottom() - 1, x2, t.bottom() - 1);
    // The bottom line needs bottomLine set and noBottomLine clear.
    if (o.bottomLine && !o.noBottomLine) {
        painter->setPen(activeMidlight(o));
        painter->drawLine(0, y2, x2, y2);
    }
    // The title text is drawn only for an active title, in a heavier font with an 11-pixel left
    // and a 10-pixel right margin.
    if (o.active) {
        const PainterStateSaver fontState(painter, true);
        QFont font = painter->font();
        font.setWeight(75);
        painter->setFont(font);
        painter->setPen(o.palette.color(QPalette::WindowText));
        style.drawItemText(painter, QRect(QPoint(t.left() + 11, t.top()), QPoint(t.right() - 10, t.bottom() - 2)),
                           Qt::AlignLeft | Qt::AlignVCenter, o.palette, true, o.title, QPalette::NoRole);
    }
}

// Draws two overlapping colour cells and two small squares for one of two layouts: n 7 takes
// custom sub-elements 1 to 4 and n 8 takes 6 to 9.
void drawColourPair(const ModernStyle& style, int n, const StyleOptionBrush& o, QPainter* painter, const QWidget* widget)
{
    auto cell = [&](int sub) { return style.subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + sub), &o, widget); };
    const QRect back = cell(n == 7 ? 2 : 7);
    const QRect front = cell(n == 7 ? 1 : 6);
    const QRect white = cell(n == 7 ? 4 : 9);
    const QRect black = cell(n == 7 ? 3 : 8);
    const bool focus = o.state & QStyle::State_HasFocus;
    const double d = qRound(2 * style.scale());
    const QPen focusPen(focusColour(style), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath backPath;
    backPath.addRoundedRect(QRectF(back), d, d);
    painter->fillPath(backPath, o.brush);
    // The back cell is outlined with whatever pen the painter already holds, then given an inner
    // line in the WindowBase colour.
    painter->drawPath(backPath);
    painter->setPen(styleExtendedColor(WindowBase, Qt::black));
    painter->drawRoundedRect(QRectF(back.x() + 1, back.y() + 1, back.width() - 2, back.height() - 2), d, d);
    if (focus) {
        painter->setPen(focusPen);
        painter->drawRoundedRect(QRectF(back), d, d);
    }
    // The front cell gets a black ring one pixel outside it, is filled with the foreground brush
    // and is outlined in white.
    const QRectF ring(front.x() - 1, front.y() - 1, front.width() + 2, front.height() + 2);
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRoundedRect(ring, d, d);
    painter->setPen(Qt::white);
    QPainterPath frontPath;
    frontPath.addRoundedRect(QRectF(front), d, d);
    painter->fillPath(frontPath, o.foreground);
    painter->drawPath(frontPath);
    if (focus) {
        painter->setPen(focusPen);
        painter->drawRoundedRect(ring, d, d);
    }
    // Antialiasing is turned off for the two squares so their one-pixel outlines stay crisp, and
    // it stays off afterwards.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(white, Qt::white);
    painter->setPen(Qt::black);
    painter->drawRect(white);
    painter->fillRect(black, Qt::black);
    painter->setPen(Qt::white);
    painter->drawRect(black);
    if (focus) {
        QPainterPath both;
        // With focus, one rectangle covering both squares is stroked in the focus colour.
        both.addRect(QRectF(white).united(QRectF(black)));
        painter->setPen(QPen(focusColour(style), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(both);
    }
}

// Draws a colour ramp strip with a triangular handle below it.
void drawColourRamp(const ModernStyle& style, const StyleOptionColorSlider& o, QPainter* painter, const QWidget* widget)
{
    const QRect cr = widget ? widget->contentsRect() : o.rect;
    const int m = style.pixelMetric(QStyle::PM_SliderControlThickness, &o, widget);
    const int k = o.margin;
    // The ramp runs between the margins, from y 1 down to half the slider thickness; an invalid
    // rectangle draws nothing.
    QRect ramp(QPoint(cr.left() + k, 1), QPoint(cr.right() - k, m / 2));
    if (!ramp.isValid())
        return;
    painter->fillRect(ramp, o.brush);
    // A stroked QRect extends one pixel to the right and below, so widening it left and up puts
    // the outline fully around the fill.
    ramp.setLeft(ramp.left() - 1);
    ramp.setTop(ramp.top() - 1);
    painter->setPen(Qt::darkGray);
    painter->drawRect(ramp);
    // The handle's tip stands at `position` along the ramp.
    const int p = cr.left() + qRound(std::clamp(o.position, 0.0, 1.0) * (cr.width() - 2 * k - 1));
    // The handle is raised by the UI scale truncated to whole pixels.
    const int lift = static_cast<int>(currentUIScale());
    painter->setPen(QPen(styleExtendedColor(RGBSliderHandleColor, Qt::black), 1.1));
    painter->setBrush(Qt::white);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The tip is at p + k, so position 0 lands on the ramp's left end and position 1 on its right
    // end.
    painter->drawPolygon(QPolygon({QPoint(p + k, 2 * k - 1 - lift), QPoint(p, 3 * k + 2 - lift),
                                   QPoint(p + 2 * k, 3 * k + 2 - lift)}),
                         Qt::OddEvenFill);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

// Custom elements 1 to 4 return true even when the option has the wrong type; any other number
// returns false.
bool drawModernCustomControl(const ModernStyle& style, int n, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget)
{
    switch (n) {
    case 1:
        if (const auto* o = customOption<StyleOptionToolBarArea>(option))
            drawToolBarArea(style, *o, painter, widget);
        return true;
    case 2:
        // The popup panel takes any option type.
        drawPopupPanel(*option, painter, widget);
        return true;
    case 3:
        if (const auto* o = customOption<StyleOptionSwatch>(option))
            drawSwatch(style, *o, painter, widget);
        return true;
    case 4:
        if (const auto* o = customOption<StyleOptionTabButton>(option))
            drawHeaderButton(style, *o, painter, widget);
        return true;
    default:
        return false;
    }
}

bool drawModernCustomComplexControl(const ModernStyle& style, int n, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget)
{
    // Only numbers 2 to 9 are handled, all inside one painter state saver.
    if (n < 2 || n > 9)
        return false;
    const PainterStateSaver saver(painter, false);
    switch (n) {
    case 2:
        drawPelqaCustomComplexControl(style, 2, option, painter, widget);
        // The focus ring is added only when the option is an icon-button option.
        if (customOption<StyleOptionIconButton>(option))
            drawFocusRing(style, *option, painter);
        return true;
    case 3:
        if (const auto* o = customOption<StyleOptionDockLayout>(option))
            drawDockLayoutLines(*o, painter);
        return true;
    case 4:
        if (const auto* o = customOption<StyleOptionDockArea>(option))
            drawDockAreaLines(*o, painter);
        return true;
    case 5:
        // The octagon accepts any complex option of version 1 or later.
        if (option && option->version >= 1 && option->type >= QStyleOption::SO_Complex)
            drawOctagon(style, *option, painter);
        return true;
    case 6:
        if (const auto* o = customOption<StyleOptionDockTitle>(option))
            drawDockTitle(style, *o, painter);
        return true;
    case 7:
    case 8:
        if (const auto* o = customOption<StyleOptionBrush>(option))
            drawColourPair(style, n, *o, painter, widget);
        return true;
    default:
        // The default branch handles n = 9, the colour ramp.
        if (const auto* o = customOption<StyleOptionColorSlider>(option))
            drawColourRamp(style, *o, painter, widget);
        return true;
    }
}

} // namespace Pelqa::Style
