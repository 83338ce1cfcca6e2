// PelqaStyle's control elements: push buttons, tabs, headers, the size grip, splitters, tool
// bars, tool-box tabs, item-view items and shaped frames; the dispatch of every control element,
// with menus in PelqaMenus.cpp and progress- and scroll-bar parts in PelqaBarParts.cpp.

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
#include <QTabWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace Pelqa::Style {
namespace {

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

void drawTabLabel(const PelqaStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QRect& r = tab.rect;
    const bool east = tab.shape == QTabBar::RoundedEast || tab.shape == QTabBar::TriangularEast;
    const bool west = tab.shape == QTabBar::RoundedWest || tab.shape == QTabBar::TriangularWest;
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
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, &tab, widget))
        flags |= Qt::TextHideMnemonic;
    style.proxy()->drawItemText(painter, layout.text, flags, tab.palette, enabled, tab.text, QPalette::WindowText);
}

void drawShapedFrame(const PelqaStyle& style, const QStyleOptionFrame& frame, QPainter* painter,
                     const QWidget* widget)
{
    const bool ignoreScale = widgetFlag(widget, "IgnoreScale");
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

void drawToolBoxTabShape(const QStyleOptionToolBox& box, QPainter* painter)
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
}

void drawPushButtonBevel(const PelqaStyle& style, const QStyleOptionButton& button, QPainter* painter,
                         const QWidget* widget)
{
    // A hovered flat button shows a faint button-coloured ground under the base bevel.
    const QStyle::State s = button.state;
    if ((button.features & QStyleOptionButton::Flat) && (s & QStyle::State_Enabled)
        && (s & QStyle::State_MouseOver) && !(s & (QStyle::State_Sunken | QStyle::State_On))) {
        QColor c = button.palette.color(QPalette::Button);
        c.setAlphaF(0.4);
        painter->fillRect(button.rect.adjusted(0, 0, -1, -1), c);
    }
    style.QCommonStyle::drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
}

// The label of a "PushWrapText" button: icon and word-wrapped text centred together.
void drawWrappedPushButtonLabel(const PelqaStyle& style, const QStyleOptionButton& button, QPainter* painter,
                                const QWidget* widget)
{
    const QStyle::State s = button.state;
    QRect text = button.rect;
    if (button.features & QStyleOptionButton::HasMenu)
        text.setRight(text.right() - style.pixelMetric(QStyle::PM_MenuButtonIndicator, &button, widget));
    if (s & (QStyle::State_On | QStyle::State_Sunken))
        text.translate(style.pixelMetric(QStyle::PM_ButtonShiftHorizontal, &button, widget),
                       style.pixelMetric(QStyle::PM_ButtonShiftVertical, &button, widget));
    int flags = Qt::AlignCenter | Qt::TextWordWrap;
    flags |= mnemonicFlag(style, &button, widget);
    if (!button.icon.isNull()) {
        const QIcon::Mode mode = !(s & QStyle::State_Enabled) ? QIcon::Disabled
                               : (s & QStyle::State_HasFocus) ? QIcon::Active : QIcon::Normal;
        const QPixmap pixmap = button.icon.pixmap(button.iconSize, mode,
                                                  (s & QStyle::State_On) ? QIcon::On : QIcon::Off);
        const int textWidth = button.fontMetrics.boundingRect(text, flags, button.text).width();
        const int total = pixmap.width() / std::max(1.0, pixmap.devicePixelRatio()) + (button.text.isEmpty() ? 0 : 4 + textWidth);
        const int x = text.left() + (text.width() - total) / 2;
        const int iconHeight = static_cast<int>(pixmap.height() / std::max(1.0, pixmap.devicePixelRatio()));
        painter->drawPixmap(x, text.top() + (text.height() - iconHeight) / 2, pixmap);
        text.setLeft(x + total - textWidth);
    }
    style.proxy()->drawItemText(painter, text, flags, button.palette, s & QStyle::State_Enabled, button.text,
                                QPalette::ButtonText);
}

// A whole tab: shape and label. A selected triangular tab of a tab bar shows its full text in
// bold, elided to fit.
void drawTab(const PelqaStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    const auto* bar = qobject_cast<const QTabBar*>(widget);
    if ((tab.state & QStyle::State_Selected) && isTriangularTab(tab.shape) && bar) {
        const PainterStateSaver saver(painter, true);
        QFont font = painter->font();
        font.setWeight(75);
        painter->setFont(font);
        QStyleOptionTab copy = tab;
        const QRect textRect = style.subElementRect(QStyle::SE_TabBarTabText, &tab, widget);
        copy.text = QFontMetrics(font).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                  textRect.width());
        style.drawControl(QStyle::CE_TabBarTabShape, &copy, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
        return;
    }
    style.drawControl(QStyle::CE_TabBarTabShape, &tab, painter, widget);
    style.drawControl(QStyle::CE_TabBarTabLabel, &tab, painter, widget);
}

void drawHeaderSection(const QStyleOptionHeader& header, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    const QRect& r = header.rect;
    const QPalette& pal = header.palette;
    const QStyle::State s = header.state;
    QColor fill = pal.color(QPalette::Button).lighter(104);
    QColor edge = fill;
    if ((s & QStyle::State_Enabled) && (s & QStyle::State_Sunken)) {
        fill = pal.color(QPalette::Window).darker(110);
        edge = pal.color(QPalette::Window).darker(114);
    }
    const int a = header.orientation == Qt::Horizontal && header.position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
    const int b = header.orientation == Qt::Vertical ? 1 : 0;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(windowOutline(pal));
    painter->drawRect(QRect(QPoint(r.left() - a, r.top() - b), QPoint(r.right() - 1, r.bottom() - 1)));
    painter->setPen(edge);
    painter->setBrush(fill);
    painter->drawRect(QRect(QPoint(r.left() + 1 - a, r.top() + 1 - b), QPoint(r.right() - 2, r.bottom() - 2)));
}

void drawSizeGrip(const PelqaStyle& style, const QStyleOption& option, QPainter* painter)
{
    const QStyle::State s = option.state;
    const char* name = !(s & QStyle::State_Enabled) ? "skin/statusbar-resizeico-disabled.png"
                     : (s & QStyle::State_Sunken)   ? "skin/statusbar-resizeico-clicked.png"
                     : (s & QStyle::State_MouseOver) ? "skin/statusbar-resizeico-hover.png"
                                                     : "skin/statusbar-resizeico.png";
    QPixmap pixmap;
    // The image is loaded at the scale, its shadow rows with it.
    if (style.loadPixmap(name, pixmap))
        painter->drawPixmap(option.rect.left(), option.rect.top() - style.scaledInt(Metrics::sizeGripShadowRows),
                            pixmap);
}

void drawSplitter(const PelqaStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const QRect& r = option.rect;
    const QStyle::State s = option.state;
    if ((s & QStyle::State_Enabled) && (s & QStyle::State_MouseOver))
        painter->fillRect(r, ownExtendedColor(style, Splitter1, QColor(255, 255, 255, 128)));
    if (s & QStyle::State_Horizontal) {
        const int my = (r.top() + r.bottom()) / 2 - (r.bottom() - r.top() + 1) / 6;
        const int x = r.left() + (r.right() - r.left() - 1) / 2;
        drawGrip(option, painter, widget, QRect(QPoint(x, my), QPoint(x + 2, my + (r.bottom() - r.top() + 1) / 3 - 1)), true);
    } else {
        const int mx = (r.left() + r.right()) / 2 - (r.right() - r.left() + 1) / 6;
        const int y = r.top() + (r.bottom() - r.top() - 1) / 2;
        drawGrip(option, painter, widget, QRect(QPoint(mx, y), QPoint(mx + (r.right() - r.left() + 1) / 3 - 1, y + 2)), false);
    }
}

// An item-view item with an icon, drawn by the base: selected items show their normal icon, as
// the selection colour already marks them.
void drawItemViewItem(const PelqaStyle& style, const QStyleOptionViewItem& item, QPainter* painter,
                      const QWidget* widget)
{
    QStyleOptionViewItem copy = item;
    for (const QSize& size : item.icon.availableSizes(QIcon::Normal, QIcon::Off))
        copy.icon.addPixmap(item.icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
    // A fake-disabled item is drawn without its widget, so that the base does not read the
    // widget's disabled state back.
    const bool fakeEnabled = widget && !widget->isEnabled() && (item.state & QStyle::State_Enabled);
    style.QCommonStyle::drawControl(QStyle::CE_ItemViewItem, &copy, painter, fakeEnabled ? nullptr : widget);
}

} // namespace

bool drawPelqaControl(const PelqaStyle& style, QStyle::ControlElement element,
                      const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (!option || !painter)
        return false;
    switch (element) {
    case QStyle::CE_PushButtonBevel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            drawPushButtonBevel(style, *button, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && hasShape(widget, Shape::PushWrapText)) {
            drawWrappedPushButtonLabel(style, *button, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_TabBarTab:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            drawTab(style, *tab, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            // Rounded tabs have no shape of their own here.
            if (isTriangularTab(tab->shape))
                drawTriangularTab(style, *tab, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            drawTabLabel(style, *tab, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ProgressBarGroove:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            drawPelqaProgressGroove(*bar, painter);
            return true;
        }
        return false;
    case QStyle::CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            drawPelqaProgressContents(style, *bar, painter);
            return true;
        }
        return false;
    case QStyle::CE_ProgressBarLabel:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            drawPelqaProgressLabel(*bar, painter);
            return true;
        }
        return false;
    case QStyle::CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(style, *item, painter, widget, MenuItemLook{});
            return true;
        }
        return false;
    case QStyle::CE_MenuBarItem:
        drawPelqaMenuBarItem(style, *option, painter, widget);
        return true;
    case QStyle::CE_MenuBarEmptyArea:
        drawPelqaMenuBarEmptyArea(*option, painter, widget);
        return true;
    case QStyle::CE_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            drawHeaderSection(*header, painter);
            return true;
        }
        return false;
    case QStyle::CE_SizeGrip:
        drawSizeGrip(style, *option, painter);
        return true;
    case QStyle::CE_Splitter:
        drawSplitter(style, *option, painter, widget);
        return true;
    case QStyle::CE_ScrollBarAddLine:
    case QStyle::CE_ScrollBarSubLine:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawPelqaScrollBarArrow(style, element, *bar, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ScrollBarAddPage:
    case QStyle::CE_ScrollBarSubPage:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawPelqaScrollBarPage(*bar, painter);
            return true;
        }
        return false;
    case QStyle::CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            drawPelqaScrollBarSlider(style, *bar, painter, widget);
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
            drawToolBoxTabShape(*box, painter);
            return true;
        }
        return false;
    case QStyle::CE_ItemViewItem:
        // Items without an icon are the base style's as they stand.
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && item->version >= 4 && !item->icon.isNull()) {
            drawItemViewItem(style, *item, painter, widget);
            return true;
        }
        return false;
    case QStyle::CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->version >= 3) {
            drawShapedFrame(style, *frame, painter, widget);
            return true;
        }
        return false;
    default:
        if (element > QStyle::CE_CustomBase)
            return drawPelqaCustomControl(style, element - QStyle::CE_CustomBase, option, painter, widget);
        return false;
    }
}

} // namespace Pelqa::Style
