// ModernStyle's complex controls: rounded spin and combo boxes with their arrow images, thin
// scroll bars, band sliders with round handles, tool buttons (tab-bar scroll buttons, the
// styled shapes with their glow, and the rest through QCommonStyle).

#include "styles/ExtendedColorRole.h"
#include "styles/ModernDrawing.h"
#include "styles/ModernPainters.h"
#include "styles/ModernStyle.h"
#include "styles/PaintHelpers.h"
#include "styles/PanelPainters.h"
#include "styles/PelqaOptions.h"
#include "styles/PelqaPainters.h"
#include "styles/StyleShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <utility>

namespace Pelqa::Style {
namespace {

// The rounded outline of spin and combo boxes: the focus colour at 2 pixels with focus, else
// `frame` at the scale's width.
void drawRoundedBox(const ModernStyle& style, const QStyleOption& option, const QRect& r, const QColor& frame,
                    QPainter* painter)
{
    const bool focus = option.state & QStyle::State_HasFocus;
    const double width = focus ? 2.0 : qRound(style.scale());
    painter->setPen(QPen(focus ? focusColour(style) : frame, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    drawRoundedRect(painter, insetByPen(r, width), 4 * style.scale());
}

void drawSpinBox(const ModernStyle& style, const QStyleOptionSpinBox& spin, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    painter->setBrush(ownExtendedColor(style, SpinBoxBackgroundColor, Qt::black));
    drawRoundedBox(style, spin, spin.rect, ownExtendedColor(style, SpinBoxFrameColor, Qt::black), painter);
    if (!widgetFlag(widget, "SpinBoxDownArrow"))
        return;
    const QRect a = style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown, widget);
    const bool enabled = spin.state & QStyle::State_Enabled;
    const double s = style.scale();
    drawLightenedPixmap(painter, arrowImagePath(enabled ? "normal" : "disabled"), arrowFactor(),
                        (a.left() + a.right()) / 2 - 3 * s, (a.top() + a.bottom()) / 2 + s);
}

void drawComboBox(const ModernStyle& style, const QStyleOptionComboBox& combo, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QStyle::State s = combo.state;
    const bool enabled = s & QStyle::State_Enabled;
    const bool hot = enabled && (s & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));
    const bool editable = enabled && combo.editable;
    if (editable)
        painter->setBrush(ownExtendedColor(style, SpinBoxBackgroundColor, Qt::black));
    else if (hot)
        painter->setBrush(ownExtendedColor(style, ActiveTabHeaderColor, Qt::black));
    else
        painter->setBrush(combo.palette.brush(QPalette::Window));
    const QRect frame = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxFrame, widget);
    drawRoundedBox(style, combo, frame, ownExtendedColor(style, ComboBoxFrameColor, Qt::black), painter);
    const QRect a = style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, widget);
    const char* state = !enabled ? "disabled" : (hot && !editable) ? "checked" : "normal";
    drawLightenedPixmap(painter, arrowImagePath(state), arrowFactor(), a.left() + a.width() * 0.5 - 3 * style.scale(),
                        a.top() + a.height() * 0.5 + style.scale());
}

void drawScrollBar(const ModernStyle& style, const QStyleOptionSlider& bar, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QRect& r = bar.rect;
    painter->fillRect(r, bar.palette.brush(QPalette::Window));
    painter->setPen(activeMidlight(bar));
    if (bar.orientation == Qt::Horizontal) {
        painter->drawLine(r.topLeft(), r.topRight());
        if (!widgetFlag(widget, "noDownBorder"))
            painter->drawLine(r.bottomLeft(), r.bottomRight());
    } else {
        if (!widgetFlag(widget, "noScrollLeftBorder"))
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (!widgetFlag(widget, "noScrollRightBorder"))
            painter->drawLine(r.topRight(), r.bottomRight());
    }
    if (!(bar.subControls & QStyle::SC_ScrollBarSlider))
        return;
    QStyleOptionSlider copy = bar;
    if (bar.minimum == bar.maximum)
        copy.state &= ~QStyle::State_Enabled;
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &copy, QStyle::SC_ScrollBarSlider, widget);
    if (!slider.isValid())
        return;
    if (!(bar.activeSubControls & QStyle::SC_ScrollBarSlider))
        copy.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    copy.rect = slider;
    style.drawControl(QStyle::CE_ScrollBarSlider, &copy, painter, widget);
}

void drawSlider(const ModernStyle& style, const QStyleOptionSlider& slider, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QRect g = style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove, widget);
    QBrush right = ownExtendedColor(style, WindowBase, Qt::black).darker(120);
    QBrush left = ownExtendedColor(style, SliderLeftColor, Qt::black);
    int b1 = 0;
    int b2 = -1;
    if (slider.subControls & QStyle::SC_SliderGroove) {
        if (const auto* groove = customOption<StyleOptionSliderGroove>(&slider)) {
            if (!(groove->groove.style() == Qt::SolidPattern && groove->groove.color() == QColor(Qt::transparent)))
                left = right = groove->groove;
        }
        const int band = style.scaledInt(3);
        b1 = g.top() + (style.pixelMetric(QStyle::PM_SliderThickness, &slider, widget) - band) / 2;
        b2 = b1 + band - 1;
    }
    const QRect h = (slider.subControls & QStyle::SC_SliderHandle)
                        ? style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle, widget)
                        : QRect(0, 0, 0, 0);
    // The filled part is the one on the minimum's side of the handle: the left or top end, the
    // right or bottom end for a slider drawn upside down (vertical sliders usually are).
    if (slider.upsideDown)
        std::swap(left, right);
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The band runs along the slider: across x for a horizontal one, across y for a vertical one.
    if (b2 >= b1) {
        if (slider.orientation == Qt::Horizontal) {
            painter->fillRect(QRect(QPoint(g.left(), b1), QPoint(h.left() - 1, b2)), left);
            painter->fillRect(QRect(QPoint(h.left(), b1), QPoint(g.right(), b2)), right);
        } else {
            const int c1 = g.left() + (b1 - g.top());
            const int c2 = c1 + (b2 - b1);
            painter->fillRect(QRect(QPoint(c1, g.top()), QPoint(c2, h.top() - 1)), left);
            painter->fillRect(QRect(QPoint(c1, h.top()), QPoint(c2, g.bottom())), right);
        }
    }
    if (slider.subControls & QStyle::SC_SliderHandle) {
        const bool enabled = slider.state & QStyle::State_Enabled;
        const QColor fill = ownExtendedColor(style, enabled ? SliderHandleColor : SliderDisableHandleColor, Qt::black);
        const QColor border = enabled ? ownExtendedColor(style, SliderHandleFrameColor, Qt::black).lighter(120)
                                      : ownExtendedColor(style, SliderDisableHandleFrameColor, Qt::black);
        painter->setPen(QPen(border, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        QPainterPath round;
        round.addEllipse(QRectF(h));
        painter->fillPath(round, fill);
        painter->drawPath(round);
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void drawTabScrollButton(const ModernStyle& style, const QStyleOptionToolButton& button, QPainter* painter)
{
    const PainterStateSaver saver(painter, false);
    const QRect& r = button.rect;
    const QRect box(r.topLeft(), QPoint(r.width() < r.height() ? r.right() + 1 - 2 : r.right() - 2, r.bottom()));
    QColor arrow = ownExtendedColor(style, SliderArrow, button.palette.color(QPalette::BrightText));
    QColor fill = ownExtendedColor(style, ButtonNormalColor, Qt::black);
    const QStyle::State s = button.state;
    if (!(s & QStyle::State_Enabled)) {
        arrow = mixColors(arrow, fill, 50);
    } else if (s & QStyle::State_MouseOver) {
        const int factor = hoverLighterFactor(s);
        arrow = arrow.lighter(factor);
        fill = fill.lighter(factor);
    }
    painter->setPen(activeMidlight(button));
    painter->setBrush(fill);
    painter->drawRect(box);
    painter->setPen(arrow);
    const ArrowDirection direction = arrowDirection(button.arrowType);
    drawLineArrow(painter, QPoint((r.left() + box.right()) / 2, (r.top() + r.bottom()) / 2), style.scaledInt(2),
                  style.scaledInt(4), direction);
}

int textFlags(const QStyleOptionToolButton& button, const QWidget* widget, bool textOnlyNone)
{
    if (textOnlyNone && widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred)
        return int(Qt::TextWordWrap) | Qt::AlignVCenter | Qt::AlignLeft;
    return button.toolButtonStyle == Qt::ToolButtonTextUnderIcon ? Qt::AlignBottom : Qt::AlignCenter;
}

// The soft halo behind a hovered text-only button's text.
void drawGlow(const ModernStyle& style, const QStyleOptionToolButton& button, QPainter* painter, const QWidget* widget)
{
    const QRect& r = button.rect;
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const int g = qRound(5 * style.scale());
    QImage text(r.size(), QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        p.setFont(button.font);
        QRect area(QPoint(0, 0), QPoint(r.width() - 1, r.height() - 1 - (g + 1) / 2));
        const int flags = textFlags(button, widget, true);
        if (flags & Qt::AlignLeft)
            area.translate(g, 0);
        style.drawItemText(&p, area, flags, button.palette, true, button.text, QPalette::ButtonText);
    }
    painter->drawImage(r.topLeft(), textGlow(text, g, ownExtendedColor(style, ProductModeHoveredColor, Qt::black)));
}

void drawStyledToolButton(const ModernStyle& style, const QStyleOptionToolButton& button, QPainter* painter,
                          const QWidget* widget)
{
    const QStyle::State s = button.state;
    const bool enabled = s & QStyle::State_Enabled;
    const bool hovered = s & QStyle::State_MouseOver;
    const bool none = hasShape(widget, Shape::None);
    const bool toolShape = hasShape(widget, Shape::ToolType) || hasShape(widget, Shape::ToolButton);
    const QRect& r = button.rect;
    const QSize iconSize = button.icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
    if (toolShape || (!iconSize.isValid() && button.text.isEmpty()))
        style.drawPrimitive(QStyle::PE_PanelButtonTool, &button, painter, widget);
    else if (widget && widget->autoFillBackground())
        painter->fillRect(r, widget->palette().brush(QPalette::Window));

    const bool textOnly = button.toolButtonStyle == Qt::ToolButtonTextOnly;
    if (textOnly) {
        if (none && enabled && hovered)
            drawGlow(style, button, painter, widget);
    } else if (!button.icon.isNull()) {
        QIcon::Mode mode = QIcon::Normal;
        const bool on = s & QStyle::State_On;
        if (!enabled)
            mode = QIcon::Disabled;
        else if (hovered || (on && (hasShape(widget, Shape::ToolType) || hasShape(widget, Shape::ToolBar))))
            mode = (s & QStyle::State_Sunken) ? QIcon::Selected : QIcon::Active;
        if (widgetFlag(widget, "LearnPanelScrollButtons")) {
            painter->fillRect(r, QColor(155, 155, 155));
            const PainterStateSaver saver(painter, false);
            painter->setPen(QColor(130, 130, 130));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (widgetFlag(widget, "LayoutScrollButtons")) {
            const PainterStateSaver saver(painter, true);
            painter->setPen(ownExtendedColor(style, ComboBoxFrameColor, Qt::black));
            painter->setBrush(button.palette.brush(QPalette::Window));
            painter->setRenderHint(QPainter::Antialiasing, true);
            const int d = qRound(style.scale());
            const double radius = qRound(4 * style.scale());
            const QRectF body(r.left() + d / 2.0, r.top() + d / 2.0, (r.right() - r.left()) - d, (r.bottom() - r.top()) - d);
            QPainterPath path;
            path.addRoundedRect(body, radius, radius);
            // The side that meets the next button keeps square corners.
            QPainterPath square;
            square.addRect(widgetFlag(widget, "left") ? body.adjusted(body.width() / 2, 0, 0, 0)
                                                : body.adjusted(0, 0, -body.width() / 2, 0));
            painter->drawPath(path.united(square));
        }
        button.icon.paint(painter, r, Qt::AlignCenter, mode, on ? QIcon::On : QIcon::Off);
    }

    if (button.toolButtonStyle != Qt::ToolButtonIconOnly && !button.text.isEmpty()) {
        if (hasShape(widget, Shape::AboutButton)) {
            QPalette white = button.palette;
            white.setColor(QPalette::ButtonText, Qt::white);
            style.drawItemText(painter, QRect(r.topLeft(), QPoint(r.right(), r.bottom() - style.scaledInt(10))),
                               Qt::AlignHCenter | Qt::AlignBottom, white, enabled, button.text, QPalette::ButtonText);
        } else {
            QRect area = r;
            const bool textOnlyNone = textOnly && none;
            const int flags = textFlags(button, widget, textOnlyNone);
            if (textOnlyNone) {
                const int g = qRound(5 * style.scale());
                area.setBottom(area.bottom() - (g + 1) / 2);
                if (flags & Qt::AlignLeft)
                    area.setLeft(area.left() + g);
            }
            style.drawItemText(painter, area, flags, button.palette, enabled, button.text, QPalette::ButtonText);
        }
    }

    if (button.features & QStyleOptionToolButton::HasMenu) {
        QStyle::State state = s;
        if ((s & QStyle::State_AutoRaise) && !hovered)
            state &= ~QStyle::State_Raised;
        if (!(button.subControls & QStyle::SC_ToolButtonMenu)) {
            if (!none) {
                const int k = style.pixelMetric(QStyle::PM_MenuButtonIndicator, &button, widget) - style.scaledInt(6);
                QStyleOptionToolButton corner = button;
                corner.state = state;
                corner.rect = QRect(r.right() - k + 1, r.top() + r.height() - k, k, k);
                style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &corner, painter, widget);
            }
        } else {
            QStyleOption menu;
            menu.QStyleOption::operator=(button);
            menu.rect = style.subControlRect(QStyle::CC_ToolButton, &button, QStyle::SC_ToolButtonMenu, widget);
            menu.state = state;
            if (button.activeSubControls & QStyle::SC_ToolButtonMenu)
                menu.state |= QStyle::State_Sunken;
            if (menu.state & (QStyle::State_Sunken | QStyle::State_Raised | QStyle::State_On))
                style.drawPrimitive(QStyle::PE_PanelButtonTool, &menu, painter, widget);
            menu.rect = QRect(QPoint(menu.rect.left() + 1, menu.rect.top() + 1), QPoint(menu.rect.right(), menu.rect.bottom() - 1));
            style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &menu, painter, widget);
        }
    }
    drawFocusRing(style, button, painter);
}

void drawToolButton(const ModernStyle& style, const QStyleOptionToolButton& button, QPainter* painter,
                    const QWidget* widget)
{
    const auto* tool = qobject_cast<const QToolButton*>(widget);
    if (tool && tool->arrowType() != Qt::NoArrow && qobject_cast<const QTabBar*>(widget->parentWidget())) {
        drawTabScrollButton(style, button, painter);
        return;
    }
    if (hasShape(widget, Shape::None) || hasShape(widget, Shape::ToolType) || hasShape(widget, Shape::ToolButton)
        || hasShape(widget, Shape::AboutButton)) {
        drawStyledToolButton(style, button, painter, widget);
        return;
    }
    QStyleOptionToolButton copy = button;
    if (button.state & QStyle::State_Enabled) {
        const QColor highlighted = button.palette.color(QPalette::HighlightedText);
        const bool hovered = button.state & QStyle::State_MouseOver;
        if (hovered)
            copy.palette.setColor(QPalette::ButtonText, highlighted);
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        if ((button.features & QStyleOptionToolButton::HasMenu)
            && (hasShape(parent, Shape::TopBar) || (hovered && hasShape(parent, Shape::ToolBar))))
            copy.palette.setColor(QPalette::Dark, highlighted);
    }
    style.QCommonStyle::drawComplexControl(QStyle::CC_ToolButton, &copy, painter, widget);
    if (button.state & QStyle::State_HasFocus) {
        const PainterStateSaver saver(painter, false);
        painter->setPen(QPen(focusColour(style), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        const QRect& r = button.rect;
        painter->drawRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2));
    }
}

} // namespace

bool drawModernComplexControl(const ModernStyle& style, QStyle::ComplexControl control,
                              const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget)
{
    if (!option || !painter)
        return control >= QStyle::CC_CustomBase;
    // Each control wants its own option type of version 1 or more and draws nothing otherwise.
    switch (control) {
    case QStyle::CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option); spin && spin->version >= 1)
            drawSpinBox(style, *spin, painter, widget);
        return true;
    case QStyle::CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option); combo && combo->version >= 1)
            drawComboBox(style, *combo, painter, widget);
        return true;
    case QStyle::CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && bar->version >= 1)
            drawScrollBar(style, *bar, painter, widget);
        return true;
    case QStyle::CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option); slider && slider->version >= 1)
            drawSlider(style, *slider, painter, widget);
        return true;
    case QStyle::CC_ToolButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option); button && button->version >= 1) {
            drawToolButton(style, *button, painter, widget);
            return true;
        }
        return false;
    default:
        break;
    }
    if (control > QStyle::CC_CustomBase)
        return drawModernCustomComplexControl(style, control - QStyle::CC_CustomBase, option, painter, widget);
    return false;
}

} // namespace Pelqa::Style
