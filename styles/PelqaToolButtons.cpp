// PelqaStyle's tool buttons: the tab bar's scroll buttons, the shaped ones it draws itself (the
// About box's "None" and "AboutButton", "ToolType", "ToolButton") with their text glow and menu
// arrows, and the rest as the base style draws them in the kit's highlight colours.

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"

#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

namespace Pelqa::Style {
namespace {

int textAlignment(const QStyleOptionToolButton& button, const QWidget* widget, bool textOnlyNone)
{
    if (textOnlyNone && widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred)
        return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    return button.toolButtonStyle == Qt::ToolButtonTextUnderIcon ? Qt::AlignHCenter | Qt::AlignBottom
                                                                 : Qt::AlignCenter;
}

void drawStyledToolButton(const PelqaStyle& style, const QStyleOptionToolButton& button, QPainter* painter,
                          const QWidget* widget)
{
    const QStyle::State s = button.state;
    const bool enabled = s & QStyle::State_Enabled;
    const bool hovered = s & QStyle::State_MouseOver;
    const bool none = hasShape(widget, Shape::None);
    const bool about = hasShape(widget, Shape::AboutButton);
    const QSize icon = button.icon.actualSize(QSize(512, 512));
    const bool textOnly = button.toolButtonStyle == Qt::ToolButtonTextOnly;

    if ((none || about) && ((icon.isValid() && !icon.isEmpty()) || !button.text.isEmpty())) {
        if (widget && widget->autoFillBackground())
            painter->fillRect(button.rect, widget->palette().color(QPalette::Window));
    } else {
        style.drawPrimitive(QStyle::PE_PanelButtonTool, &button, painter, widget);
    }

    const double scale = style.scale();
    const bool textOnlyNone = textOnly && none;
    const int lift = qRound(1.4 * scale);
    if (textOnly) {
        if (textOnlyNone && enabled && hovered && !button.text.isEmpty()) {
            const int w = qRound(5 * scale);
            QImage text(button.rect.size() + QSize(2 * w, 2 * w), QImage::Format_ARGB32_Premultiplied);
            text.fill(Qt::transparent);
            {
                QPainter p(&text);
                p.setFont(button.font);
                style.drawItemText(&p, QRect(QPoint(w, w - lift), button.rect.size()),
                                   textAlignment(button, widget, true), button.palette, true, button.text,
                                   QPalette::ButtonText);
            }
            painter->drawImage(button.rect.topLeft() - QPoint(w, w),
                               textGlow(text, w, button.palette.color(QPalette::BrightText)));
        }
    } else if (!button.icon.isNull()) {
        QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        if (enabled && (hovered || (hasShape(widget, Shape::ToolType) && (s & QStyle::State_On))))
            mode = (s & QStyle::State_Sunken) ? QIcon::Selected : QIcon::Active;
        button.icon.paint(painter, button.rect, Qt::AlignCenter, mode, (s & QStyle::State_On) ? QIcon::On : QIcon::Off);
    }

    if (button.toolButtonStyle != Qt::ToolButtonIconOnly && !button.text.isEmpty()) {
        if (about) {
            QPalette white = button.palette;
            white.setColor(QPalette::ButtonText, Qt::white);
            style.drawItemText(painter, button.rect.adjusted(0, 0, 0, -style.scaledInt(10)),
                               Qt::AlignHCenter | Qt::AlignBottom, white, enabled, button.text, QPalette::ButtonText);
        } else {
            QRect r = button.rect;
            if (textOnlyNone)
                r.translate(0, -lift);
            style.drawItemText(painter, r, textAlignment(button, widget, textOnlyNone), button.palette, enabled,
                               button.text, QPalette::ButtonText);
        }
    }

    if (button.features & QStyleOptionToolButton::HasMenu) {
        if (button.subControls & QStyle::SC_ToolButtonMenu) {
            QStyleOptionToolButton menu = button;
            menu.rect = style.subControlRect(QStyle::CC_ToolButton, &button, QStyle::SC_ToolButtonMenu, widget);
            if ((s & QStyle::State_AutoRaise) && !hovered)
                menu.state &= ~QStyle::State_Raised;
            if (button.activeSubControls & QStyle::SC_ToolButtonMenu)
                menu.state |= QStyle::State_Sunken;
            if (menu.state & (QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On))
                style.drawPrimitive(QStyle::PE_PanelButtonTool, &menu, painter, widget);
            menu.rect.adjust(1, 1, 0, -1);
            style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &menu, painter, widget);
        } else if (!none) {
            const int g = style.pixelMetric(QStyle::PM_MenuButtonIndicator, &button, widget);
            const int e = style.scaledInt(6);
            const QRect& r = button.rect;
            QStyleOptionToolButton corner = button;
            corner.rect = QRect(QPoint(r.right() - g + 1 + e, (r.bottom() - r.top()) - g + 1 + e),
                                QPoint(r.right(), r.bottom() - r.top()));
            style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &corner, painter, widget);
        }
    }
}

void drawTabScrollButton(const PelqaStyle& style, const QStyleOptionToolButton& button, QPainter* painter,
                         const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    const QRect& o = button.rect;
    const QRect r = o.width() < o.height() ? QRect(o.topLeft(), QPoint(o.right() - 1, o.bottom() - 2))
                                           : QRect(o.topLeft(), QPoint(o.right() - 2, o.bottom() - 1));
    QColor background = widget->palette().color(QPalette::Window);
    QColor arrow = ownExtendedColor(style, SliderArrow, button.palette.color(QPalette::BrightText));
    const QStyle::State s = button.state;
    if ((s & QStyle::State_Enabled) && (s & QStyle::State_MouseOver)) {
        const int factor = hoverLighterFactor(s);
        background = background.lighter(factor);
        arrow = arrow.lighter(factor);
    } else if (!(s & QStyle::State_Enabled)) {
        arrow = mixColors(arrow, background, 50);
    }
    painter->setPen(activeMidlight(button));
    painter->setBrush(background);
    painter->drawRect(r);
    painter->setPen(arrow);
    const ArrowDirection direction = arrowDirection(button.arrowType);
    drawLineArrow(painter, o.center(), style.scaledInt(2), style.scaledInt(4), direction);
}

} // namespace

void drawPelqaToolButton(const PelqaStyle& style, const QStyleOptionToolButton& button, QPainter* painter,
                         const QWidget* widget)
{
    const auto* tool = qobject_cast<const QToolButton*>(widget);
    if (tool && widget->parentWidget() && qobject_cast<const QTabBar*>(widget->parentWidget())
        && tool->arrowType() != Qt::NoArrow)
        drawTabScrollButton(style, button, painter, widget);
    else if (isStyledToolButton(widget))
        drawStyledToolButton(style, button, painter, widget);
    else
        drawHighlightedBaseToolButton(style, button, painter, widget);
}

} // namespace Pelqa::Style
