// ModernStyle's primitive elements: rounded frames and panels, the tab-widget frame, check
// boxes and radio buttons with their focus rings, tool-bar handles, the custom primitives.

#include "styles/ExtendedColorRole.h"
#include "styles/ModernDrawing.h"
#include "styles/ModernPainters.h"
#include "styles/ModernStyle.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PanelPainters.h"
#include "styles/PelqaOptions.h"
#include "styles/PelqaPainters.h"
#include "styles/SkinNames.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"
#include "styles/UIScale.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <qdrawutil.h>

namespace Pelqa::Style {
namespace {

// QFrame's shadow from the option state: the shadow argument of qDrawStylePanel.
int frameShadow(QStyle::State state)
{
    if (state & QStyle::State_Sunken)
        return QFrame::Sunken;
    if (state & QStyle::State_Raised)
        return QFrame::Raised;
    return QFrame::Plain;
}

void drawFrame(const ModernStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option);
    if (!frame || frame->version < 3 || frame->lineWidth < 1)
        return;
    const int width = qRound(frame->lineWidth * style.scale());
    if (const auto fill = roundedFrameFill(option, widget)) {
        qDrawStylePanel(painter, option.rect, option.palette, frameShadow(option.state), width,
                        fill->style() == Qt::NoBrush ? nullptr : &*fill, qRound(6 * style.scale()));
        return;
    }
    qDrawPlainRect(painter, option.rect, option.palette.color(QPalette::Midlight), width);
}

void drawFrameLineEdit(const ModernStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option);
    if (!frame || frame->version < 3)
        return;
    const PainterStateSaver saver(painter, false);
    const bool focus = option.state & QStyle::State_HasFocus;
    const QRect& r = option.rect;
    painter->setBrush(option.palette.brush(QPalette::Base));
    if (widgetFlag(widget, "qlineEditModernStyle")) {
        const QColor colour = focus ? focusColour(style) : ownExtendedColor(style, ComboBoxFrameColor, Qt::black);
        painter->setPen(QPen(colour, focus ? 2.0 : 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        drawRoundedRect(painter, QRectF(focus ? r.adjusted(0, 0, -1, -1) : r), 4);
        return;
    }
    const double width = focus ? 2.0 : 1.0;
    painter->setPen(QPen(focus ? focusColour(style) : activeMidlight(option), width, Qt::SolidLine, Qt::SquareCap,
                         Qt::MiterJoin));
    painter->drawRect(insetByPen(r, width));
}

void drawFrameTabWidget(const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(&option);
    if (!frame || frame->version < 2)
        return;
    const PainterStateSaver saver(painter, true);
    const QRect r = widget ? option.rect.marginsRemoved(widget->contentsMargins()) : option.rect;
    painter->fillRect(r, option.palette.color(QPalette::Window));
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->setBrush(Qt::NoBrush);
    painter->setBackground(option.palette.brush(QPalette::Window));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const bool borderOver = hasShape(widget, Shape::BorderOver);
    if (borderOver || hasShape(widget, Shape::BorderNone) || hasShape(widget, Shape::ScrollOver)) {
        QLine first(x1, y1, x2, y1);
        QLine second(x1, y2, x2, y2);
        switch (frame->shape) {
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth:
            first = QLine(x1, y2, x2, y2);
            second = QLine(x2, y1, x1, y1);
            break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
            first = QLine(x1, y1, x1, y2);
            second = QLine(x2, y2, x2, y1);
            break;
        case QTabBar::RoundedEast:
        case QTabBar::TriangularEast:
            first = QLine(x2, y1, x2, y2);
            second = QLine(x1, y2, x1, y1);
            break;
        default:
            break;
        }
        painter->drawLine(first);
        if (borderOver)
            painter->drawLine(second);
    } else if (widgetFlag(widget, "rawDialogTabs")) {
        painter->drawLine(x1, y1, x2, y1);
        painter->drawLine(x1, y2, x2, y2);
    } else if (widgetFlag(widget, "rawDialogTabsIns")) {
        painter->drawLine(x1, y1, x2, y1);
    } else if (widgetFlag(widget, "offsetLeftTabBorder")) {
        painter->drawRect(QRect(QPoint(x1 - 1, y1), QPoint(x2 - 1, y2 - 1)));
    } else {
        // A 1-pixel outline of a rectangle covers one column and row more than the rectangle:
        // drawn over r itself, its right and bottom lines would fall outside the pane.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void drawCommandPanel(const ModernStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    if (!qstyleoption_cast<const QStyleOptionButton*>(&option))
        return;
    const QStyle::State s = option.state;
    const QColor normal = ownExtendedColor(style, ButtonNormalColor, Qt::black);
    const QColor frame = ownExtendedColor(style, ComboBoxFrameColor, Qt::black);
    QColor fill = normal;
    QColor border = frame;
    if (s & QStyle::State_Enabled) {
        int role = 0;
        if (s & QStyle::State_MouseOver)
            role = ButtonHoveredColor;
        else if (s & QStyle::State_On)
            role = ButtonCheckedColor;
        else if (s & QStyle::State_Sunken)
            role = ButtonClickedColor;
        if (role != 0)
            fill = border = ownExtendedColor(style, role, Qt::black);
    }
    const PainterStateSaver saver(painter, true);
    const bool focus = s & QStyle::State_HasFocus;
    const double width = focus ? 2.0 : qRound(style.scale());
    painter->setPen(QPen(focus ? focusColour(style) : border, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(fill);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = insetByPen(option.rect, width);
    if (widgetFlag(widget, "RectangularPushButton"))
        painter->drawRect(area);
    else
        painter->drawRoundedRect(area, 4 * style.scale(), 4 * style.scale());
}

void drawToolPanel(const ModernStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QString shape = toolButtonShape(widget);
    const QStyle::State s = option.state;
    const bool enabled = s & QStyle::State_Enabled;
    const bool on = s & QStyle::State_On;
    const bool hovered = s & QStyle::State_MouseOver;
    const QRect& r = option.rect;
    const int d = style.scaledInt(1);
    const QColor normal = ownExtendedColor(style, ButtonNormalColor, Qt::black);
    if (shape == QLatin1String("None") || shape == QLatin1String("ToolButton")) {
        const QColor light = toolButtonHighlight(style, option.palette);
        int percent = on ? ((s & QStyle::State_Sunken) ? 65 : 80) : ((s & QStyle::State_Sunken) ? 85 : 100);
        if (hovered)
            percent -= 10;
        painter->setPen(activeMidlight(option));
        painter->setBrush(mixColors(normal, light, percent));
        painter->drawRect(QRect(QPoint(r.left() + d, r.top() + d), QPoint(r.right() - d - 1, r.bottom() - d - 1)));
        return;
    }
    const bool rectangular = widgetFlag(widget, "RectangularPushButton");
    if ((enabled && hovered) || on) {
        const QColor highlight = ownExtendedColor(style, ToolButtonHighlight, Qt::black);
        const QColor edge = ownExtendedColor(style, TooLButtonBorder, option.palette.color(QPalette::Dark));
        if (on) {
            painter->setPen(edge);
            painter->setBrush(highlight);
            painter->setRenderHint(QPainter::Antialiasing, true);
            if (rectangular) {
                painter->fillRect(r, edge);
                painter->drawRect(r);
                painter->drawRect(QRect(QPoint(r.left() + d, r.top() + d), QPoint(r.right() - d, r.bottom() - d)));
            } else {
                QPainterPath outline;
                outline.addRoundedRect(QRectF(r), 4, 4);
                painter->fillPath(outline, edge);
                painter->drawPath(outline);
                painter->drawRoundedRect(QRectF(r).adjusted(d, d, -d, -d), 4, 4);
            }
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(highlight);
        const QRect inner = r.adjusted(d, d, -d, -d);
        if (rectangular) {
            painter->fillRect(inner, highlight);
            painter->drawRect(inner);
        } else {
            QPainterPath path;
            path.addRoundedRect(QRectF(r.left() + d, r.top() + d, r.width() - 2 * d, r.height() - 2 * d), 4, 4);
            painter->fillPath(path, highlight);
            painter->drawPath(path);
        }
        painter->setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter->fillRect(r, normal);
    }
    if (shape != QLatin1String("ToolType") && shape != QLatin1String("ToolBar") && !on
        && !(s & QStyle::State_AutoRaise)) {
        QPen pen(option.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
        const int f = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
        if (f > 1) {
            pen.setWidth(f / 2);
            pen.setJoinStyle(Qt::MiterJoin);
        }
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const int back = (f / 2 + 1) / 2;
        painter->drawRect(QRect(QPoint(r.left() + f / 4, r.top() + f / 4), QPoint(r.right() - back, r.bottom() - back)));
    }
}

void drawSkinAt(const ModernStyle& style, const char* name, QPoint at, QPainter* painter)
{
    QPixmap pixmap;
    if (style.loadPixmap(name, pixmap))
        painter->drawPixmap(at, pixmap);
}

void drawRadioButton(const ModernStyle& style, const QStyleOption& option, QPainter* painter)
{
    const QRect& r = option.rect;
    const char* skin = radioButtonSkin(option.state);
    if (!(option.state & QStyle::State_HasFocus)) {
        drawSkinAt(style, skin, r.topLeft(), painter);
        return;
    }
    drawSkinAt(style, skin, QPoint(r.left() + 1, r.top()), painter);
    const PainterStateSaver saver(painter, true);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(option.palette.brush(QPalette::Window), 3.0));
    painter->drawEllipse(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2));
    painter->setPen(QPen(focusColour(style), 1.75));
    painter->drawEllipse(QRectF(r.left() + 1, r.top(), r.width() - 1, r.height() - 1));
}

// PE_CustomBase + 6: a floating dock's rounded background with its frame.
void drawFloatingFrame(const StyleOptionFloatingFrame& o, QPainter* painter)
{
    const PainterStateSaver saver(painter, true);
    const double c = qRound(8 * currentUIScale());
    const QColor window = o.framePalette.color(QPalette::Window);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(window);
    painter->setBrush(window);
    painter->drawRoundedRect(QRectF(3, 3, o.frameSize.width() + 1, o.frameSize.height() + 1), c, c);
    painter->setPen(styleExtendedColor(FloatingDockFrameColor, Qt::black));
    painter->drawRoundedRect(QRectF(3.5, 3.5, o.frameSize.width() + 1, o.frameSize.height() + 1), c, c);
}

// Custom primitive 1: an item's cell in the unchecked brush-preset colour.
void drawItemCell(const QStyleOptionViewItem& item, QPainter* painter)
{
    painter->fillRect(item.rect, styleExtendedColor(BrushPresetUncheckedColor, Qt::black));
}

// Custom primitive 2: a news item's rounded background.
void drawNewsItemBackground(const ModernStyle& style, const QStyleOptionFrame& frame, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    const QColor c = ownExtendedColor(style, NotificationsNewsItemBackgroundColor, Qt::black);
    painter->setPen(c);
    painter->setBrush(c);
    drawRoundedRect(painter, QRectF(frame.rect), 12);
}

// Custom primitive 3: a tool button's rounded outline.
void drawToolButtonOutline(const ModernStyle& style, const QStyleOptionToolButton& button, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(styleExtendedColor(ComboBoxFrameColor, QColor()), 0));
    drawRoundedRect(painter, insetByPen(button.rect, qRound(style.scale())), 4 * style.scale());
}

// Custom primitive 4: a tool button's half-transparent rounded highlight.
void drawToolButtonHighlightFill(const ModernStyle& style, const QStyleOptionToolButton& button, QPainter* painter)
{
    QColor c = styleExtendedColor(MenuItemHighlight, Qt::black);
    c.setAlpha(128);
    QPainterPath path;
    path.addRoundedRect(QRectF(button.rect), 4 * style.scale(), 4 * style.scale());
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(path, c);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

// Custom primitive 5: the arrow image centred on the arrow's polygon.
void drawArrowButton(const StyleOptionArrowButton& o, QPainter* painter)
{
    const bool enabled = o.state & QStyle::State_Enabled;
    const QPointF centre = QRectF(o.arrow.boundingRect()).center();
    const double u = currentUIScale();
    drawLightenedPixmap(painter, arrowImagePath(enabled ? "normal" : "disabled"), arrowFactor(),
                        centre.x() - 5 * u, centre.y() - 3 * u);
}

// Each custom primitive draws nothing for an option of another type, but counts as drawn.
bool drawCustomPrimitive(const ModernStyle& style, int n, const QStyleOption& option, QPainter* painter)
{
    switch (n) {
    case 1:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(&option); item && item->version >= 4)
            drawItemCell(*item, painter);
        return true;
    case 2:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option); frame && frame->version >= 3)
            drawNewsItemBackground(style, *frame, painter);
        return true;
    case 3:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(&option))
            drawToolButtonOutline(style, *button, painter);
        return true;
    case 4:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(&option))
            drawToolButtonHighlightFill(style, *button, painter);
        return true;
    case 5:
        if (const auto* o = customOption<StyleOptionArrowButton>(&option); o && !o->arrow.isEmpty())
            drawArrowButton(*o, painter);
        return true;
    case 6:
        if (const auto* o = customOption<StyleOptionFloatingFrame>(&option))
            drawFloatingFrame(*o, painter);
        return true;
    default:
        return false;
    }
}

void drawFrameMenu(const QStyleOption& option, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
}

// The check-box skin, ringed while it has the focus.
void drawCheckBox(const ModernStyle& style, const QStyleOption& option, QPainter* painter)
{
    drawSkinAt(style, checkBoxSkin(option.state), option.rect.topLeft(), painter);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const PainterStateSaver saver(painter, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(focusColour(style), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawRect(option.rect);
}

void drawToolBarHandle(const QStyleOption& option, QPainter* painter)
{
    if (option.version < 1)
        return;
    const PainterStateSaver saver(painter, false);
    const QRect& r = option.rect;
    painter->setPen(styleExtendedColor(ActiveTabHeaderColor, Qt::black));
    if (option.state & QStyle::State_Horizontal)
        painter->drawLine(r.topRight(), r.bottomRight());
    else
        painter->drawLine(r.bottomLeft(), r.bottomRight());
}

void drawToolBarSeparator(const ModernStyle& style, const QStyleOption& option, QPainter* painter)
{
    drawSeparatorLines(option, painter, ownExtendedColor(style, MenuAndComboboxSplittersColor, Qt::black));
}

// The status bar on the application's window colour, under a Midlight rule of its own palette.
void drawPanelStatusBar(const QStyleOption& option, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    painter->fillRect(option.rect, QGuiApplication::palette().brush(QPalette::Window));
    painter->setPen(activeMidlight(option));
    painter->drawLine(option.rect.topLeft(), option.rect.topRight());
}

} // namespace

bool drawModernPrimitive(const ModernStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
                         QPainter* painter, const QWidget* widget)
{
    if (!option || !painter)
        return element >= QStyle::PE_CustomBase;
    switch (element) {
    case QStyle::PE_Frame:
        drawFrame(style, *option, painter, widget);
        return true;
    case QStyle::PE_FrameLineEdit:
        drawFrameLineEdit(style, *option, painter, widget);
        return true;
    case QStyle::PE_FrameMenu:
        drawFrameMenu(*option, painter);
        return true;
    case QStyle::PE_FrameTabWidget:
        drawFrameTabWidget(*option, painter, widget);
        return true;
    case QStyle::PE_PanelButtonCommand:
        drawCommandPanel(style, *option, painter, widget);
        return true;
    case QStyle::PE_PanelButtonTool:
        drawToolPanel(style, *option, painter, widget);
        return true;
    case QStyle::PE_IndicatorCheckBox:
        drawCheckBox(style, *option, painter);
        return true;
    case QStyle::PE_IndicatorRadioButton:
        drawRadioButton(style, *option, painter);
        return true;
    case QStyle::PE_IndicatorToolBarHandle:
        drawToolBarHandle(*option, painter);
        return true;
    case QStyle::PE_IndicatorToolBarSeparator:
        drawToolBarSeparator(style, *option, painter);
        return true;
    case QStyle::PE_PanelStatusBar:
        drawPanelStatusBar(*option, painter);
        return true;
    default:
        break;
    }
    if (element > QStyle::PE_CustomBase)
        return drawCustomPrimitive(style, element - QStyle::PE_CustomBase, *option, painter);
    return false;
}

} // namespace Pelqa::Style
