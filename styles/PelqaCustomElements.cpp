// PelqaStyle's custom elements: the arrow button primitive, the custom control elements and the
// custom complex controls, for widgets outside the child programs. Each reads its own option
// type (PelqaOptions.h) and draws nothing for any other option.

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaOptions.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/UIScale.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Pelqa::Style {
namespace {

void drawSwatch(const StyleOptionSwatch& o, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const double u = currentUIScale();
    const int ru = qRound(u);
    // The swatch rectangle wins when it is non-empty; otherwise the whole option rect is painted.
    const QRect r = o.swatch.isEmpty() ? o.rect : o.swatch;
    // A widget's own enabled state takes precedence over the option's State_Enabled flag, which is
    // only consulted when no widget is given.
    const bool disabled = widget ? !widget->isEnabled() : !(o.state & QStyle::State_Enabled);
    // Fill precedence: a disabled swatch shows the palette's Window brush, otherwise a non-null
    // pattern beats the plain colour.
    const QBrush fill = disabled ? o.palette.brush(QPalette::Window)
                      : !o.pattern.isNull() ? QBrush(o.pattern) : QBrush(o.colour);
    // Square look: a Mid-coloured frame inset by ru around the fill, then an unfilled midlight
    // frame inset by ru/2. With u = 1 both ru/2 insets are 0 (integer division), so the midlight
    // frame lies on r's edge; with u = 2 the insets are 2 and 1.
    if (!o.rounded) {
        const QPalette pal = widget ? widget->palette() : o.palette;
        painter->setPen(QPen(pal.color(QPalette::Active, QPalette::Mid), u));
        painter->setBrush(fill);
        painter->drawRect(r.adjusted(ru, ru, -ru, -ru));
        painter->setPen(activeMidlight(o));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(ru / 2, ru / 2, -ru / 2, -ru / 2));
    } else {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(disabled ? Qt::gray : Qt::black, u));
        painter->setBrush(Qt::NoBrush);
        // The stroke is centred on a rect inset by half a rounded unit so its u-wide pen stays
        // inside r.
        const QRectF outer = QRectF(r).adjusted(ru / 2.0, ru / 2.0, -ru / 2.0, -ru / 2.0);
        painter->drawRoundedRect(outer, 4 * u, 4 * u);
        painter->setPen(Qt::NoPen);
        // Unlike the square branch, a swatch with neither a pattern nor a valid colour shows a
        // grey diagonal-cross hatch here instead of an empty colour brush.
        painter->setBrush(disabled ? o.palette.brush(QPalette::Window)
                          : !o.pattern.isNull() || o.colour.isValid() ? fill : QBrush(Qt::gray, Qt::DiagCrossPattern));
        // The fill is inset by a fixed 2 pixels, not by u, inside the frame.
        painter->drawRoundedRect(outer.adjusted(2, 2, -2, -2), 4 * u, 4 * u);
    }
    // The focus frame is inset twice ru, inside both outlines.
    if (o.focused) {
        const QRect focus = r.adjusted(2 * ru, 2 * ru, -2 * ru, -2 * ru);
        // The rounded branch may have switched antialiasing on; turning it off keeps the focus
        // rectangle on whole pixels.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        // White is drawn first and focusPen over it, so any gaps in that pen show white rather
        // than the swatch.
        painter->setPen(Qt::white);
        painter->drawRect(focus);
        painter->setPen(o.focusPen);
        painter->drawRect(focus);
    }
}

void drawTabButton(const PelqaStyle& style, const StyleOptionTabButton& o, QPainter* painter,
                   const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QRect& r = o.rect;
    // The background uses the widget's palette when there is a widget, but the text below still
    // uses the option's palette.
    painter->fillRect(r, (widget ? widget->palette() : o.palette).color(QPalette::Window));
    const QColor line = ownExtendedColor(style, TabLineHighlight, o.palette.color(QPalette::Dark));
    const int w = r.width();
    const int h = r.height();
    // After the translate, all points are relative to the button's top-left corner, so w and h
    // bound the drawing.
    painter->translate(r.topLeft());
    if (o.selected) {
        painter->setPen(line);
        // The selected outline is open at the bottom; the two short lines on row h - 1 extend it
        // by one pixel outward at each side, to x = 0 and x = w.
        painter->drawPolyline(QPolygon({QPoint(1, h), QPoint(1, 0), QPoint(w - 1, 0), QPoint(w - 1, h)}));
        painter->drawLine(0, h - 1, 1, h - 1);
        painter->drawLine(w - 1, h - 1, w, h - 1);
    } else if (o.hovered) {
        painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
        painter->drawPolyline(QPolygon({QPoint(1, h), QPoint(1, 1), QPoint(w - 1, 1), QPoint(w - 1, h)}));
        painter->setPen(line);
        painter->drawLine(0, h - 1, w, h - 1);
    }
    QFont font = o.font;
    // Bold only while selected, so the label width can change between states.
    font.setBold(o.selected);
    painter->setFont(font);
    style.drawItemText(painter, QRect(0, 0, w, h), Qt::AlignCenter, o.palette,
                       o.state & QStyle::State_Enabled, o.text, QPalette::ButtonText);
}

void drawPaletteCell(const StyleOptionPaletteCell& o, QPainter* painter)
{
    const PainterStateSaver saver(painter, true);
    QColor colour = o.colour;
    // A disabled cell is drawn in its grey equivalent with alpha kept, e.g. pure red (255, 0, 0)
    // gives qGray = 2805 / 32 = 87.
    if (!(o.state & QStyle::State_Enabled)) {
        const int grey = qGray(colour.rgb());
        colour = QColor(grey, grey, grey, colour.alpha());
    }
    const QRectF r = o.rect;
    QRectF inner = r;
    // The height test also keeps the radius / height division below from dividing by zero.
    if (o.frameWidth > 0 && o.radius > 0 && r.height() > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        // t places the gradient stops one radius in from each end, e.g. radius 6 on height 24
        // gives stops at 0, 0.25, 0.75 and 1. The clamp to 0.5 keeps t ≤ 1 - t so the stops stay
        // in order.
        const double t = std::clamp(o.radius / r.height(), 0.0, 0.5);
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, styleExtendedColor(ColorPaletteGradient0, QColor(119, 119, 119)));
        gradient.setColorAt(t, styleExtendedColor(ColorPaletteGradient1, QColor(185, 185, 185)));
        gradient.setColorAt(1 - t, styleExtendedColor(ColorPaletteGradient1, QColor(185, 185, 185)));
        gradient.setColorAt(1, styleExtendedColor(ColorPaletteGradient2, Qt::white));
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawRoundedRect(r, o.radius, o.radius);
        const double fw = o.frameWidth;
        inner = r.adjusted(fw, fw, -fw, -fw);
        painter->setBrush(styleExtendedColor(ColorPaletteInnerFrame, QColor(217, 217, 217)));
        // The inner radius shrinks by the frame width and is floored at 0 so a frame wider than
        // the radius gives square corners.
        painter->drawRoundedRect(inner, std::max(0.0, o.radius - fw), std::max(0.0, o.radius - fw));
        painter->setPen(styleExtendedColor(ColorPaletteDelimiter, Qt::white));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(inner, std::max(0.0, o.radius - fw), std::max(0.0, o.radius - fw));
        // The colour fill is shrunk one more pixel so it does not cover the delimiter outline just
        // drawn.
        inner.adjust(1, 1, -1, -1);
    } else {
        // Without a rounded frame the cell gets a one-pixel bevel, dark translucent at top and
        // left and light at bottom and right, and the colour fills the rect inside it.
        const QRect ri = o.rect;
        painter->setPen(styleExtendedColor(ColorPalette1, QColor(0, 0, 0, 100)));
        painter->drawLine(ri.topLeft(), ri.topRight());
        painter->drawLine(ri.topLeft(), ri.bottomLeft());
        painter->setPen(styleExtendedColor(ColorPalette2, QColor(255, 255, 255, 155)));
        painter->drawLine(ri.bottomLeft(), ri.bottomRight());
        painter->drawLine(ri.topRight(), ri.bottomRight());
        inner = QRectF(ri.adjusted(1, 1, -1, -1));
    }
    // A fully transparent colour leaves the frame's inner fill visible, and a cell too small for
    // its insets gets no colour.
    if (colour.alpha() != 0 && inner.isValid())
        painter->fillRect(inner, colour);
}

void drawDockTitle(const StyleOptionDockTitle& o, QPainter* painter, const PelqaStyle& style)
{
    const PainterStateSaver saver(painter, true);
    const QRect& r = o.rect;
    painter->setPen(activeMidlight(o));
    painter->drawLine(r.topLeft(), r.topRight());
    // The body starts one row down so it keeps the midlight top line. Its own first row is then
    // overdrawn by the highlight line.
    const QRect body = r.adjusted(0, 1, 0, 0);
    painter->fillRect(body, o.colour.isValid() ? o.colour : o.palette.color(QPalette::Active, QPalette::Window));
    painter->setPen(styleExtendedColor(TabLineHighlight, o.palette.color(QPalette::Dark)));
    painter->drawLine(body.topLeft(), body.topRight());
    // The bottom line is drawn over the body's last row, since the body reaches r's bottom.
    if (!o.noBottomLine) {
        painter->setPen(activeMidlight(o));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    // The title appears only on an active dock, in bold, inset 11 pixels left and 10 right. It is
    // always drawn as enabled.
    if (o.active && !o.title.isEmpty()) {
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
        style.drawItemText(painter, r.adjusted(11, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, o.palette, true,
                           o.title, QPalette::WindowText);
    }
}

void drawColorSlider(const PelqaStyle& style, const StyleOptionColorSlider& o, QPainter* painter,
                     const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    // Only the horizontal margins are applied; an area with no width or height draws nothing.
    const QRect area = (widget ? widget->contentsRect() : o.rect).adjusted(o.margin, 0, -o.margin, 0);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const int thickness = style.pixelMetric(QStyle::PM_SliderControlThickness, &o, widget);
    // The bar is thickness pixels high, centred on the area's middle row.
    const QRect bar(area.left(), area.center().y() - thickness / 2, area.width(), thickness);
    painter->setPen(Qt::darkGray);
    painter->setBrush(o.brush);
    // Shrinking by one keeps the pen's right and bottom edges inside the bar.
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
    painter->setRenderHint(QPainter::Antialiasing);
    // The position is clamped to 0..1 and mapped over width - 1 pixels, e.g. bar left 10, width
    // 101 and position 0.5 give x = 60.
    const double x = bar.left() + std::clamp(o.position, 0.0, 1.0) * (bar.width() - 1);
    const double half = thickness / 2.0 + 1;
    // The diamond's centre sits half above the bar, so its lowest point touches the bar's top,
    // e.g. thickness 8 gives half = 5 and a diamond spanning top - 10 to top.
    const double y = bar.top() - half;
    const QPolygonF diamond({QPointF(x, y - half), QPointF(x + half, y), QPointF(x, y + half), QPointF(x - half, y)});
    painter->setPen(QPen(styleExtendedColor(RGBSliderHandleColor, Qt::black), 1.1));
    painter->setBrush(Qt::white);
    painter->drawPolygon(diamond);
}

} // namespace

bool drawPelqaCustomPrimitive(const PelqaStyle& style, int n, const QStyleOption* option, QPainter* painter,
                              const QWidget*)
{
    // Only custom primitive 5 is drawn here; any other n returns false so the caller can fall
    // back.
    if (n != 5)
        return false;
    const auto* o = customOption<StyleOptionArrowButton>(option);
    // For n 5 a missing option or an arrow of fewer than two points still returns true, drawing
    // nothing rather than falling through. Two points are needed for the shadow edge below.
    if (!o || o->arrow.size() < 2)
        return true;
    const PainterStateSaver saver(painter, false);
    const bool enabled = o->state & QStyle::State_Enabled;
    const QColor colour = enabled ? styleExtendedColor(IndicatorArrowBase, o->palette.color(QPalette::Dark))
                                  : styleExtendedColor(IndicatorArrowDisabled, o->palette.color(QPalette::HighlightedText));
    painter->setPen(colour);
    painter->setBrush(colour);
    painter->drawPolygon(o->arrow);
    // Enabled arrows get a shadow line along their first edge, point 0 to point 1.
    if (enabled) {
        painter->setPen(styleExtendedColor(IndicatorArrowShadow, o->palette.color(QPalette::Dark)));
        painter->drawLine(o->arrow.point(0), o->arrow.point(1));
    }
    Q_UNUSED(style);
    return true;
}

bool drawPelqaCustomControl(const PelqaStyle& style, int n, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget)
{
    switch (n) {
    // Toolbar area: a Window fill, then optionally a handle drawn through the style's own
    // sub-element rect and primitive.
    case 1: {
        const auto* o = customOption<StyleOptionToolBarArea>(option);
        if (!o)
            return true;
        painter->fillRect(o->rect, o->palette.color(QPalette::Active, QPalette::Window));
        if (o->handle) {
            // The handle is drawn from a copy so the caller's option keeps its rect.
            StyleOptionToolBarArea handle = *o;
            handle.rect = style.subElementRect(QStyle::SE_ToolBarHandle, o, widget);
            if (handle.rect.isValid())
                style.drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, painter, widget);
        }
        return true;
    }
    case 2: {
        // Only frame options of version 3 or later are drawn; other options are swallowed with
        // true.
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3)
            return true;
        // The application style's menu frame is drawn first. A WindowBase-filled rect with the
        // combo box frame colour is then drawn over it.
        QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, option, painter, widget);
        const PainterStateSaver saver(painter, false);
        const QSize size = widget ? widget->size() : option->rect.size();
        painter->setBrush(styleExtendedColor(WindowBase, Qt::black));
        painter->setPen(styleExtendedColor(ComboBoxFrameColor, Qt::black));
        // The rect starts at 0,0 with the widget size, not at the option rect's position. The -1
        // keeps the pen inside.
        painter->drawRect(0, 0, size.width() - 1, size.height() - 1);
        return true;
    }
    case 3:
        if (const auto* o = customOption<StyleOptionSwatch>(option))
            drawSwatch(*o, painter, widget);
        return true;
    case 4:
        if (const auto* o = customOption<StyleOptionTabButton>(option))
            drawTabButton(style, *o, painter, widget);
        return true;
    case 5:
        if (const auto* o = customOption<StyleOptionPaletteCell>(option))
            drawPaletteCell(*o, painter);
        return true;
    case 6:
        if (const auto* o = customOption<StyleOptionRoundedFrame>(option)) {
            const PainterStateSaver saver(painter, true);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(styleExtendedColor(ColorWidget2Pen, QColor(200, 0, 0)), o->penWidth));
            painter->setBrush(Qt::NoBrush);
            // Insetting by half the pen width keeps the stroke inside the rect, e.g. penWidth 2
            // insets by 1.
            const double h = o->penWidth / 2;
            painter->drawRoundedRect(QRectF(o->rect).adjusted(h, h, -h, -h), o->radius, o->radius);
        }
        return true;
    default:
        // Unknown custom controls return false so the caller can hand them elsewhere.
        return false;
    }
}

bool drawPelqaCustomComplexControl(const PelqaStyle& style, int n, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    switch (n) {
    case 2:
        if (const auto* o = customOption<StyleOptionIconButton>(option)) {
            const bool enabled = o->state & QStyle::State_Enabled;
            // Mode precedence: disabled over selected over State_On (Active) over Normal. The
            // icon's On/Off state comes separately from o->on.
            const QIcon::Mode mode = !enabled ? QIcon::Disabled
                                   : o->selected ? QIcon::Selected
                                   : (o->state & QStyle::State_On) ? QIcon::Active : QIcon::Normal;
            o->icon.paint(painter, o->rect, Qt::AlignCenter, mode, o->on ? QIcon::On : QIcon::Off);
        }
        return true;
    case 3:
        if (const auto* o = customOption<StyleOptionDockLayout>(option)) {
            painter->setPen(activeMidlight(*o));
            painter->setBrush(Qt::NoBrush);
            // Each non-empty item gets a midlight line on every side whose margin is positive;
            // items with no margins draw nothing.
            for (const auto& area : o->areas)
                for (const StyleOptionDockLayout::Item& item : area) {
                    if (item.geometry.isEmpty())
                        continue;
                    const QRect g = item.geometry;
                    const QMargins m = item.margins;
                    if (m.top() > 0)
                        painter->drawLine(g.topLeft(), g.topRight());
                    if (m.bottom() > 0)
                        painter->drawLine(g.bottomLeft(), g.bottomRight());
                    if (m.left() > 0)
                        painter->drawLine(g.topLeft(), g.bottomLeft());
                    if (m.right() > 0)
                        painter->drawLine(g.topRight(), g.bottomRight());
                }
        }
        return true;
    case 4:
        if (const auto* o = customOption<StyleOptionDockArea>(option)) {
            const QRect& r = o->rect;
            painter->setPen(activeMidlight(*o));
            // Left and right areas always get top and bottom edges, and every other area value
            // gets left and right edges. Margins then add the remaining sides, so a left area with
            // all margins set is boxed on all four sides.
            const bool sideArea = o->area == Qt::LeftDockWidgetArea || o->area == Qt::RightDockWidgetArea;
            const bool endArea = o->area == Qt::TopDockWidgetArea || o->area == Qt::BottomDockWidgetArea;
            if (sideArea) {
                painter->drawLine(r.topLeft(), r.topRight());
                painter->drawLine(r.bottomLeft(), r.bottomRight());
            } else {
                painter->drawLine(r.topLeft(), r.bottomLeft());
                painter->drawLine(r.topRight(), r.bottomRight());
            }
            if (sideArea || endArea) {
                const QMargins& m = o->margins;
                if (sideArea && m.left())
                    painter->drawLine(r.topLeft(), r.bottomLeft());
                if (sideArea && m.right())
                    painter->drawLine(r.topRight(), r.bottomRight());
                if (endArea && m.top())
                    painter->drawLine(r.topLeft(), r.topRight());
                if (endArea && m.bottom())
                    painter->drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
        return true;
    case 5:
        // Any complex option qualifies, since complex option types are numbered from SO_Complex
        // upward. The frame is inset 1 at top-left and 2 at bottom-right.
        if (option && option->type >= QStyleOption::SO_Complex) {
            painter->setPen(activeMidlight(*option));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
        }
        return true;
    case 6:
        if (const auto* o = customOption<StyleOptionDockTitle>(option))
            drawDockTitle(*o, painter, style);
        return true;
    case 7:
    case 8:
        if (const auto* o = customOption<StyleOptionBrush>(option)) {
            // n 7 uses custom sub-elements 2, 4 and 3, and n 8 uses 7, 9 and 8. The first is
            // filled with the option's brush and the other two with WindowBase.
            const int first = n == 7 ? 2 : 7;
            const int second = n == 7 ? 4 : 9;
            const int third = n == 7 ? 3 : 8;
            auto cell = [&](int sub) {
                // Cell rects come from the style's own sub-element geometry at SE_CustomBase +
                // sub, so moving a cell means changing that geometry, not this code.
                return style.subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + sub), o, widget);
            };
            painter->setPen(o->palette.color(QPalette::Dark));
            painter->setBrush(o->brush);
            painter->drawRect(cell(first));
            painter->setBrush(styleExtendedColor(WindowBase, Qt::black));
            painter->drawRect(cell(second));
            painter->drawRect(cell(third));
        }
        return true;
    case 9:
        if (const auto* o = customOption<StyleOptionColorSlider>(option))
            drawColorSlider(style, *o, painter, widget);
        return true;
    default:
        // Unknown custom complex controls return false.
        return false;
    }
}

} // namespace Pelqa::Style
