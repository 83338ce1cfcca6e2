// PelqaStyle's primitive elements and item text.

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/SkinNames.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace Pelqa::Style {
namespace {

// With a one-pixel pen, QPainter::drawRect strokes one pixel beyond the rectangle's right and
// bottom edges. Shrinking by one keeps the outline on the option rectangle's outermost pixels.
QRect lessOne(const QRect& r)
{
    return r.adjusted(0, 0, -1, -1);
}

// Gives an outline one pixel inside the option rectangle, pen included, for the inner line of a
// double frame.
QRect insetHalf(const QRect& r)
{
    return r.adjusted(1, 1, -2, -2);
}

// Only a frame option of version 3 or later with a line width of at least 1 draws. The width is
// scaled and rounded, so width 1 at scale 1.5 becomes a 2-pixel Midlight outline.
void drawFrame(const PelqaStyle& style, const QStyleOption& option, QPainter* painter)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option);
    if (!frame || frame->version < 3 || frame->lineWidth < 1)
        return;
    qDrawPlainRect(painter, option.rect, option.palette.color(QPalette::Midlight),
                   qRound(frame->lineWidth * style.scale()));
}

void drawFrameTabWidget(const PelqaStyle& style, const QStyleOption& option, QPainter* painter,
                        const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(&option);
    // Only triangular tab shapes get the flat frame; rounded shapes, old options and other option
    // types go to QCommonStyle.
    const bool triangular = frame && frame->version >= 2 && isTriangularTab(frame->shape);
    if (!frame || !triangular) {
        style.QCommonStyle::drawPrimitive(QStyle::PE_FrameTabWidget, &option, painter, widget);
        return;
    }
    const PainterStateSaver saver(painter, true);
    QRect r = option.rect;
    // The fill and outline cover the widget's contents area, not the whole option rectangle.
    if (widget)
        r = r.marginsRemoved(widget->contentsMargins());
    painter->fillRect(r, option.palette.color(QPalette::Window));
    painter->setPen(ownExtendedColor(style, TabLineHighlight, option.palette.color(QPalette::Dark)));
    // For South, West and East tabs the side facing the tab bar moves in by one pixel; North keeps
    // its edges.
    if (frame->shape == QTabBar::TriangularSouth)
        r.setBottom(r.bottom() - 1);
    else if (frame->shape == QTabBar::TriangularWest)
        r.setLeft(r.left() + 1);
    else if (frame->shape == QTabBar::TriangularEast)
        r.setRight(r.right() - 1);
    // Borderless and scroll-over widgets show only the single line along the tab-bar side.
    if (hasShape(widget, Shape::BorderNone) || hasShape(widget, Shape::ScrollOver)) {
        switch (frame->shape) {
        case QTabBar::TriangularNorth: painter->drawLine(r.topLeft(), r.topRight()); break;
        case QTabBar::TriangularSouth: painter->drawLine(r.bottomLeft(), r.bottomRight()); break;
        case QTabBar::TriangularWest: painter->drawLine(r.topLeft(), r.bottomLeft()); break;
        default: painter->drawLine(r.topRight(), r.bottomRight()); break;
        }
        return;
    }
    // Clipping to r and then widening r by a pixel each way puts both vertical edges of the
    // outline just outside the clip. A bordered-over north frame therefore shows only its top and
    // bottom lines.
    if (hasShape(widget, Shape::BorderOver) && frame->shape == QTabBar::TriangularNorth) {
        painter->setClipRect(r);
        r.adjust(-1, 0, 1, 0);
    }
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(lessOne(r));
}

void drawWindowFrame(const PelqaStyle& style, const QStyleOption& option, QPainter* painter,
                     const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QRect& r = option.rect;
    // The side borders start below the title bar, whose height comes from the style's own metric.
    const int t = r.top() + style.pixelMetric(QStyle::PM_TitleBarHeight, &option, widget);
    QPalette pal = option.palette;
    const bool active = option.state & QStyle::State_Active;
    // An inactive window uses the Disabled colour group, and its inner lines use darkened window
    // colours instead of highlight mixes.
    if (!active)
        pal.setCurrentColorGroup(QPalette::Disabled);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor window = pal.color(QPalette::Window);
    const int x1 = r.left(), x2 = r.right(), y2 = r.bottom();
    // The dark outer line leaves out the bottom corner pixels and steps in through (x1+1, y2−1)
    // and (x2−1, y2−1). The lighter points beside them soften that step.
    painter->setPen(mixColors(highlight, Qt::black, 50));
    painter->drawLine(x1 + 1, y2, x2 - 1, y2);
    painter->drawLine(x1, t, x1, y2 - 1);
    painter->drawLine(x2, t, x2, y2 - 1);
    painter->drawPoint(x1 + 1, y2 - 1);
    painter->drawPoint(x2 - 1, y2 - 1);
    painter->setPen(mixColors(highlight, window, 55));
    painter->drawPoint(x1 + 2, y2 - 1);
    painter->drawPoint(x1 + 1, y2 - 2);
    painter->drawPoint(x2 - 2, y2 - 1);
    painter->drawPoint(x2 - 1, y2 - 2);
    painter->setPen(active ? mixColors(highlight, window, 50) : window.darker(120));
    painter->drawLine(x1 + 1, t, x1 + 1, y2 - 2);
    painter->setPen(active ? mixColors(highlight, window, 57) : window.darker(130));
    painter->drawLine(x2 - 1, t, x2 - 1, y2 - 2);
    painter->drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
}

void drawPanelButtonTool(const PelqaStyle& style, const QStyleOption& option, QPainter* painter,
                         const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QString shape = toolButtonShape(widget);
    const QPalette& pal = option.palette;
    const QColor highlight = toolButtonHighlight(style, pal);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const bool on = state & QStyle::State_On;
    const bool hovered = state & QStyle::State_MouseOver;
    // The inset is the integer part of the scale. The inner rectangle ends one pixel further in at
    // the right and bottom, because drawRect strokes one pixel beyond those edges.
    const int k = static_cast<int>(style.scale());
    const QRect& r = option.rect;
    const QRect inner(QPoint(r.left() + k, r.top() + k), QPoint(r.right() - k - 1, r.bottom() - k - 1));
    // These shapes draw a flat square whose fill weight starts at 100 and drops per state: 15 for
    // sunken, 20 for checked and 10 for hovered. A hovered, checked button passes 70 to mixColors.
    if (shape == QLatin1String("None") || shape == QLatin1String("ToolButton")) {
        int percent = 100;
        if (state & QStyle::State_Sunken)
            percent -= 15;
        if (on)
            percent -= 20;
        if (hovered)
            percent -= 10;
        painter->setPen(activeMidlight(option));
        painter->setBrush(mixColors(pal.color(QPalette::Window), highlight, percent));
        painter->drawRect(inner);
        return;
    }
    // Other shapes fill the whole rectangle with the highlight when checked, or when enabled and
    // hovered, and lay the checked square over it.
    if (on || (enabled && hovered)) {
        painter->fillRect(r, highlight);
        if (on) {
            const CheckedSquareColours square = checkedSquareColours(style, pal);
            QColor fill = square.fill;
            // An enabled checked square is half transparent so the highlight shows through; a
            // disabled one keeps the fill's own alpha.
            if (enabled)
                fill.setAlphaF(0.5);
            painter->setPen(square.edge);
            painter->setBrush(fill);
            painter->drawRect(inner);
        }
    } else {
        painter->fillRect(r, pal.color(QPalette::Window));
    }
    const bool autoRaise = state & QStyle::State_AutoRaise;
    // The outline is left off for ToolType and ToolBar shapes, for checked buttons and for
    // auto-raise buttons.
    if (shape != QLatin1String("ToolType") && !on && shape != QLatin1String("ToolBar") && !autoRaise) {
        QPen pen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
        const int w = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
        // A frame width above 1 becomes a pen of half that width, offset so the stroke stays
        // inside. Width 2 gives a 1-pixel pen at offset 0 with back 1; width 4 gives a 2-pixel pen
        // at offset 1 with back 1.
        if (w > 1) {
            pen.setWidth(w / 2);
            pen.setJoinStyle(Qt::MiterJoin);
        }
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const int back = (w / 2 + 1) / 2;
        painter->drawRect(QRect(QPoint(r.left() + w / 4, r.top() + w / 4), QPoint(r.right() - back, r.bottom() - back)));
    }
}

// The skin is drawn at its own size from the rectangle's top-left corner, without scaling. A skin
// that fails to load draws nothing.
void drawSkin(const PelqaStyle& style, const char* name, const QStyleOption& option, QPainter* painter)
{
    QPixmap pixmap;
    if (style.loadPixmap(name, pixmap))
        painter->drawPixmap(option.rect.topLeft(), pixmap);
}

void drawBranch(const PelqaStyle& style, const QStyleOption& option, QPainter* painter)
{
    const QPalette& pal = option.palette;
    const QColor mutedText = mixColors(pal.color(QPalette::Window), pal.color(QPalette::Text), 50);
    const PainterStateSaver saver(painter, false);
    const QRect& r = option.rect;
    // mx and my are the middle column and row; for even sizes they round to the right and down.
    const int mx = r.left() + (r.right() - r.left() + 1) / 2;
    const int my = r.top() + (r.bottom() - r.top() + 1) / 2;
    const QBrush brush(mutedText, Qt::Dense4Pattern);
    // Empty spans are skipped, such as the right-to-left stub in a one-pixel-wide rectangle.
    auto fill = [&](int x1, int y1, int x2, int y2) {
        if (x2 >= x1 && y2 >= y1)
            painter->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), brush);
    };
    const QStyle::State s = option.state;
    // An item gets a stub from the middle to its side, which is the left side in right-to-left
    // layouts. A following sibling gets a line down from the middle, and any connected row a line
    // from the top to just above the middle.
    if (s & QStyle::State_Item) {
        if (option.direction == Qt::RightToLeft)
            fill(r.left(), my, mx - 1, my);
        else
            fill(mx, my, r.right(), my);
    }
    if (s & QStyle::State_Sibling)
        fill(mx, my, mx, r.bottom());
    if (s & (QStyle::State_Open | QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling))
        fill(mx, r.top(), mx, my - 1);
    if (s & QStyle::State_Children) {
        const QPoint c = r.center();
        // At scale 1, e is 3 and the box's outline covers c−3 to c+5, centred on c+1, so the sign
        // lines sit at c+1. f is 2, so the minus spans c−1 to c+3, and a closed node adds the
        // vertical bar of the plus.
        const int e = static_cast<int>(style.scale() * 3);
        painter->setPen(mutedText);
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRect(QRect(QPoint(c.x() - e, c.y() - e), QPoint(c.x() + e + 1, c.y() + e + 1)));
        const int f = (e + 1) / 2;
        painter->drawLine(c.x() - f + 1, c.y() + 1, c.x() + f + 1, c.y() + 1);
        if (!(s & QStyle::State_Open))
            painter->drawLine(c.x() + 1, c.y() + 1 - f, c.x() + 1, c.y() + 1 + f);
    }
}

void drawMenuCheckMark(const PelqaStyle& style, const QStyleOption& option, QPainter* painter,
                       const QWidget* widget)
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(&option);
    // Options that are not menu items go to QCommonStyle; an unchecked item draws nothing.
    if (!item) {
        style.QCommonStyle::drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &option, painter, widget);
        return;
    }
    if (!item->checked)
        return;
    const QRect& r = option.rect;
    const double s = style.scale();
    // Combo-box popups and exclusive items get a filled dot of radius 2·scale (truncated), centred
    // one pixel right of and below the rectangle's middle.
    if (qobject_cast<const QComboBox*>(widget) || item->checkType == QStyleOptionMenuItem::Exclusive) {
        const PainterStateSaver saver(painter, true);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color((option.state & QStyle::State_MouseOver) ? QPalette::HighlightedText
                                                                                         : QPalette::ButtonText));
        const int radius = static_cast<int>(2 * s);
        painter->drawEllipse(QPoint((r.left() + r.right()) / 2 + 1, (r.top() + r.bottom()) / 2 + 1), radius, radius);
        return;
    }
    const PainterStateSaver saver(painter, false);
    // The tick is n columns, at most 7·scale and no wider than the rectangle. Each column is a
    // vertical segment of 2·scale pixels, and the tick starts 3·scale below the centre.
    const int segment = static_cast<int>(2 * s);
    const int w = r.width();
    const int n = std::min(w, static_cast<int>(7 * s));
    int x = r.left() + (w - n) / 2 + 1;
    int y = static_cast<int>(r.top() + (r.bottom() - r.top() - n + 1) / 2 + 3 * s);
    painter->setPen(option.palette.color((option.state & QStyle::State_On) ? QPalette::HighlightedText : QPalette::Text));
    // At scale 1 with n 7, columns 0 to 2 descend from y0 to y0+2, column 3 jumps back to y0+1,
    // and columns 4 to 6 climb to y0−2. The result is a short stroke down and a longer one up.
    for (int i = 0; i < n; ++i, ++x) {
        if (i == n / 2)
            y -= 2;
        painter->drawLine(x, y, x, y + segment - 1);
        y += i < n / 2 ? 1 : -1;
    }
}

void drawToolBarHandle(const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const QRect& r = option.rect;
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QImage tile = gripTile("skin/toolbar-handle.png", gripShade(option, widget),
                                 option.palette.color(QPalette::Light));
    // The handle is composed off screen at the rectangle's size and drawn in one call, so tiles
    // cannot paint past the rectangle.
    QPixmap pixmap(r.size());
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        // The background takes the widget's background role, or Window when there is no widget.
        p.fillRect(pixmap.rect(), widget ? option.palette.color(widget->backgroundRole())
                                         : option.palette.color(QPalette::Window));
        // A missing or empty tile draws the plain background: the tile count divides by its size.
        if (!tile.isNull() && tile.width() > 0 && tile.height() > 0) {
            // Tiles are inset 1 pixel across on ToolBar-shaped widgets and 3 elsewhere. A whole
            // number of tiles is stacked along the handle and centred: height 30 with 4-pixel
            // tiles gives 7 tiles starting at 1.
            const int o = hasShape(widget, Shape::ToolBar) ? 1 : 3;
            if (option.state & QStyle::State_Horizontal) {
                const int count = r.height() / tile.height();
                const int y0 = (r.height() - count * tile.height()) / 2;
                for (int i = 0; i < count; ++i)
                    p.drawImage(o, y0 + i * tile.height(), tile);
            } else {
                const int count = r.width() / tile.width();
                const int x0 = (r.width() - count * tile.width()) / 2;
                for (int i = 0; i < count; ++i)
                    p.drawImage(x0 + i * tile.width(), o, tile);
            }
        }
    }
    painter->drawPixmap(r.topLeft(), pixmap);
}

} // namespace

bool drawPelqaPrimitive(const PelqaStyle& style, QStyle::PrimitiveElement element,
                        const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    // Without an option or a painter nothing is drawn; standard elements report false and custom
    // ones true.
    if (!option || !painter)
        return element < QStyle::PE_CustomBase ? false : true;
    const QRect& r = option->rect;
    const QPalette& pal = option->palette;
    switch (element) {
    case QStyle::PE_Frame:
        drawFrame(style, *option, painter);
        return true;
    // These elements are handled by drawing nothing.
    case QStyle::PE_FrameDefaultButton:
    case QStyle::PE_FrameFocusRect:
    case QStyle::PE_FrameTabBarBase:
    case QStyle::PE_PanelMenuBar:
        return true;
    case QStyle::PE_FrameDockWidget: {
        const PainterStateSaver saver(painter, false);
        painter->setPen(activeMidlight(*option));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(insetHalf(r));
        return true;
    }
    case QStyle::PE_FrameGroupBox: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3)
            return false;
        // A flat group box draws only its top line. Otherwise the frame goes back through the
        // style's own drawPrimitive as PE_Frame.
        if (frame->features & QStyleOptionFrame::Flat) {
            const PainterStateSaver saver(painter, false);
            painter->setPen(QPen(pal.color(QPalette::Midlight), qRound(frame->lineWidth * style.scale()),
                                 Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(r.topLeft(), r.topRight());
        } else {
            style.drawPrimitive(QStyle::PE_Frame, option, painter, widget);
        }
        return true;
    }
    case QStyle::PE_FrameLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3)
            return false;
        const PainterStateSaver saver(painter, false);
        painter->setPen(activeMidlight(*option));
        painter->setBrush(pal.color(QPalette::Base));
        painter->drawRect(lessOne(r));
        return true;
    }
    // Draws two nested outlines: Dark on the outer pixels, Light one pixel inside.
    case QStyle::PE_FrameMenu: {
        const PainterStateSaver saver(painter, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawRect(lessOne(r));
        painter->setPen(pal.color(QPalette::Light));
        painter->drawRect(insetHalf(r));
        return true;
    }
    case QStyle::PE_FrameStatusBarItem: {
        const PainterStateSaver saver(painter, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(windowOutline(pal));
        painter->drawRect(lessOne(r));
        return true;
    }
    case QStyle::PE_FrameTabWidget:
        drawFrameTabWidget(style, *option, painter, widget);
        return true;
    case QStyle::PE_FrameWindow:
        drawWindowFrame(style, *option, painter, widget);
        return true;
    case QStyle::PE_PanelButtonCommand: {
        if (!qstyleoption_cast<const QStyleOptionButton*>(option))
            return false;
        const QStyle::State s = option->state;
        QColor fill = pal.color(QPalette::Button);
        // Only an enabled, hovered button lightens, by the factor hoverLighterFactor gives for its
        // state.
        if ((s & QStyle::State_Enabled) && (s & QStyle::State_MouseOver))
            fill = fill.lighter(hoverLighterFactor(s));
        const PainterStateSaver saver(painter, false);
        painter->setPen(activeMidlight(*option));
        painter->setBrush(fill);
        painter->drawRect(lessOne(r));
        return true;
    }
    case QStyle::PE_PanelButtonTool:
    // The drop-down part of a tool button uses the same panel as the button itself.
    case QStyle::PE_IndicatorButtonDropDown:
        drawPanelButtonTool(style, *option, painter, widget);
        return true;
    case QStyle::PE_PanelLineEdit: {
        // A line edit whose parent is a combo box or a spin box is handled by drawing nothing.
        if (widget && (qobject_cast<const QComboBox*>(widget->parentWidget())
                       || qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())))
            return true;
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3)
            return false;
        const int lw = frame->lineWidth;
        // The Base fill stays inside the line width, so it does not cover the frame, which is
        // drawn only when the width is at least 1.
        painter->fillRect(r.adjusted(lw, lw, -lw, -lw), pal.color(QPalette::Base));
        if (lw >= 1)
            style.drawPrimitive(QStyle::PE_FrameLineEdit, option, painter, widget);
        return true;
    }
    case QStyle::PE_IndicatorArrowDown:
    case QStyle::PE_IndicatorArrowLeft:
    case QStyle::PE_IndicatorArrowRight:
    case QStyle::PE_IndicatorArrowUp:
        drawIndicatorArrow(style, element, *option, painter,
                           hasShape(widget, Shape::ToolButton) || hasShape(widget, Shape::ToolType));
        return true;
    case QStyle::PE_IndicatorBranch:
        drawBranch(style, *option, painter);
        return true;
    case QStyle::PE_IndicatorItemViewItemCheck:
    case QStyle::PE_IndicatorCheckBox:
        // Check boxes and item-view checks share one skin, chosen by state.
        drawSkin(style, checkBoxSkin(option->state), *option, painter);
        return true;
    case QStyle::PE_IndicatorRadioButton:
        drawSkin(style, radioButtonSkin(option->state), *option, painter);
        return true;
    case QStyle::PE_IndicatorHeaderArrow: {
        // Saving the painter's state lets the common header arrow draw antialiased without the
        // hint leaking into later painting.
        const PainterStateSaver saver(painter, true);
        painter->setRenderHint(QPainter::Antialiasing);
        style.QCommonStyle::drawPrimitive(element, option, painter, widget);
        return true;
    }
    case QStyle::PE_IndicatorMenuCheckMark:
        drawMenuCheckMark(style, *option, painter, widget);
        return true;
    case QStyle::PE_IndicatorToolBarHandle:
        drawToolBarHandle(*option, painter, widget);
        return true;
    case QStyle::PE_IndicatorToolBarSeparator: {
        const PainterStateSaver saver(painter, false);
        painter->setPen(gripShade(*option, widget));
        // A horizontal toolbar's separator is a vertical pair: grip shade in the left column and
        // Base in the right, trimmed 1 pixel at the top and 2 at the bottom. A vertical toolbar
        // gets the same pair across its top and bottom rows.
        if (option->state & QStyle::State_Horizontal) {
            painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            painter->setPen(pal.color(QPalette::Base));
            painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            painter->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            painter->setPen(pal.color(QPalette::Base));
            painter->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return true;
    }
    case QStyle::PE_IndicatorItemViewItemDrop:
        // The drop indicator uses the painter's current pen. It draws nothing for an empty point,
        // a line for a zero-height or zero-width rectangle, and otherwise an outline if the
        // rectangle is valid.
        if (r.width() == 0 && r.height() == 0)
            return true;
        if (r.height() == 0)
            painter->drawLine(r.topLeft(), QPoint(r.right(), r.top()));
        else if (r.width() == 0)
            painter->drawLine(r.topLeft(), QPoint(r.left(), r.bottom()));
        else if (r.isValid())
            painter->drawRect(lessOne(r));
        return true;
    case QStyle::PE_PanelItemViewRow: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item || item->version < 4)
            return false;
        // Disabled wins over active, so a disabled row in an active window uses the Disabled
        // group.
        const QPalette::ColorGroup group = !(option->state & QStyle::State_Enabled) ? QPalette::Disabled
                                         : (option->state & QStyle::State_Active)   ? QPalette::Active
                                                                                    : QPalette::Inactive;
        // A selected row is highlighted only when the style hint also selects the decoration.
        // Otherwise an alternate row gets AlternateBase and an ordinary row stays unpainted.
        if ((option->state & QStyle::State_Selected)
            && style.styleHint(QStyle::SH_ItemView_ShowDecorationSelected, option, widget))
            painter->fillRect(r, pal.brush(group, QPalette::Highlight));
        else if (item->features & QStyleOptionViewItem::Alternate)
            painter->fillRect(r, pal.brush(group, QPalette::AlternateBase));
        return true;
    }
    case QStyle::PE_PanelStatusBar: {
        // The status bar uses the application palette, not the option's, so a widget's own palette
        // does not change it.
        const QPalette app = QGuiApplication::palette();
        const PainterStateSaver saver(painter, false);
        painter->fillRect(r, app.color(QPalette::Window));
        painter->setPen(app.color(QPalette::Midlight));
        painter->drawLine(r.topLeft(), r.topRight());
        return true;
    }
    default:
        break;
    }

    // Custom elements are numbered from PE_CustomBase. Each known number returns true even when
    // its option has the wrong type and nothing is drawn.
    switch (static_cast<int>(element) - static_cast<int>(QStyle::PE_CustomBase)) {
    // Element 1 is an item background in Base, taken from the Disabled group when not enabled.
    case 1: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (item && item->version >= 4)
            painter->fillRect(r, pal.color((option->state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled,
                                           QPalette::Base));
        return true;
    }
    case 2: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame && frame->version >= 3) {
            // Element 2 is a solid rectangle in the news-item colour, or black when the style
            // lacks that colour. With this one-pixel pen, drawRect also covers one pixel past the
            // right and bottom edges.
            const QColor c = ownExtendedColor(style, NotificationsNewsItemBackgroundColor, Qt::black);
            const PainterStateSaver saver(painter, false);
            painter->setPen(c);
            painter->setBrush(c);
            painter->drawRect(r);
        }
        return true;
    }
    // Element 3 is an outline in activeMidlight's colour, drawn only for a tool button option.
    case 3:
        if (qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            const PainterStateSaver saver(painter, false);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(activeMidlight(*option));
            painter->drawRect(lessOne(r));
        }
        return true;
    case 4:
        if (qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            // Element 4 is a half-transparent MenuItemHighlight overlay, read through
            // styleExtendedColor rather than this style's own palette.
            QColor c = styleExtendedColor(MenuItemHighlight, Qt::black);
            c.setAlpha(128);
            painter->fillRect(r, c);
        }
        return true;
    case 5:
        return drawPelqaCustomPrimitive(style, 5, option, painter, widget);
    // Element 6 is handled by drawing nothing; any number other than 1 to 6 is left unhandled.
    case 6:
        return true;
    default:
        return false;
    }
}

void drawPelqaItemText(const PelqaStyle& style, QPainter* painter, const QRect& rect, int flags,
                       const QPalette& palette, bool enabled, const QString& text,
                       QPalette::ColorRole textRole)
{
    if (text.isEmpty() || !painter)
        return;
    // Text is drawn one pixel higher than the given rectangle.
    const QRect r = rect.adjusted(0, -1, 0, 0);
    const QPen saved = painter->pen();
    // A text role replaces the pen's brush but keeps its width; NoRole keeps the painter's pen as
    // it is.
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(textRole), saved.widthF()));
    if (!enabled) {
        // With dithering, the text is drawn once and then veiled by a Dense5 pattern in the
        // painter's background colour over its bounding box.
        if (style.proxy()->styleHint(QStyle::SH_DitherDisabledText)) {
            QRect bounds;
            painter->drawText(r, flags, text, &bounds);
            painter->fillRect(bounds, QBrush(painter->background().color(), Qt::Dense5Pattern));
            return;
        }
        if (style.proxy()->styleHint(QStyle::SH_EtchDisabledText)) {
            const QColor c = palette.color(QPalette::Inactive, textRole == QPalette::NoRole ? QPalette::Text : textRole);
            // The weights 11, 16 and 5 sum to 32, so the threshold 4512 is a weighted brightness
            // of 141 out of 255. Darker text gets a Light shadow; lighter text gets a fixed grey.
            const bool dark = 11 * c.red() + 16 * c.green() + 5 * c.blue() < 4512;
            const QPen current = painter->pen();
            painter->setPen(dark ? palette.color(QPalette::Light) : QColor(180, 180, 180));
            // The etched copy is offset by 1 pixel at scale 1 and 1.5 at scale 2, and the text
            // itself is then drawn over it.
            const double d = (style.scale() - 1) * 0.5 + 1;
            painter->drawText(QRectF(r).translated(d, d), flags, text);
            painter->setPen(current);
        }
    }
    painter->drawText(r, flags, text);
    painter->setPen(saved);
}

} // namespace Pelqa::Style
