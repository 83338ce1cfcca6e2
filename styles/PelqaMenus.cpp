// PelqaStyle's menus: menu items (shared with the modern look through MenuItemLook), menu-bar
// items and the menu bar's empty area.

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PelqaDrawing.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"

#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>

namespace Pelqa::Style {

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
        const int e = style.scaledInt(5);
        int m = 0;
        if (!item.text.isEmpty()) {
            painter->setFont(item.font);
            style.drawItemText(painter, QRect(QPoint(r.left() + e, r.top()), QPoint(r.right() - e, r.bottom())),
                               Qt::AlignLeft | Qt::AlignVCenter, pal, item.state & QStyle::State_Enabled,
                               item.text, QPalette::Text);
            m = e + item.fontMetrics.horizontalAdvance(item.text);
        }
        painter->setPen(look.separatorRule.isValid()
                            ? look.separatorRule
                            : mixColors(pal.color(QPalette::Disabled, QPalette::Window),
                                        pal.color(QPalette::Disabled, QPalette::WindowText), 50));
        const int y = (r.top() + r.bottom()) / 2;
        const bool rtl = item.direction == Qt::RightToLeft;
        painter->drawLine(r.left() + e + (rtl ? 0 : m), y, r.right() - e + look.separatorRuleExtra - (rtl ? m : 0), y);
        return;
    }
    const bool iconMenu = isIconMenu(widget);
    const bool enabled = item.state & QStyle::State_Enabled;
    const bool selected = (item.state & QStyle::State_Selected) && enabled;
    painter->fillRect(r, selected ? ownExtendedColor(style, MenuItemHighlight, pal.color(QPalette::Dark))
                                  : background);
    const int column = menuIconColumn(style, item, widget);
    if (item.checkType != QStyleOptionMenuItem::NotCheckable) {
        if (item.icon.isNull()) {
            const int side = style.scaledInt(12) + 1;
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
        QRect textRect(QPoint(r.left() + column + style.scaledInt(3), r.top() + style.scaledInt(2)),
                       QPoint(r.right() - item.tabWidth - style.scaledInt(15) + 1, r.bottom() - style.scaledInt(2)));
        textRect = QStyle::visualRect(item.direction, r, textRect);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= mnemonicFlag(style, &item, widget);
        QFont font = item.font;
        if (item.menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setBold(true);
        painter->setFont(font);
        QString text = item.text;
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

void drawPelqaMenuBarItem(const PelqaStyle& style, const QStyleOption& option, QPainter* painter,
                          const QWidget* widget)
{
    const QRect& r = option.rect;
    const QPalette& pal = option.palette;
    const QStyle::State s = option.state;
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
    // The base draws the item's text and icon, without its own selection look.
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(&option)) {
        QStyleOptionMenuItem copy = *item;
        copy.state &= ~(QStyle::State_Selected | QStyle::State_Sunken);
        style.QCommonStyle::drawControl(QStyle::CE_MenuBarItem, &copy, painter, widget);
    }
}

void drawPelqaMenuBarEmptyArea(const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    // Only a main window's menu bar has a background and a bottom rule of its own.
    if (!widget || !qobject_cast<const QMainWindow*>(widget->parentWidget()))
        return;
    const PainterStateSaver saver(painter, false);
    painter->fillRect(option.rect, option.palette.color(QPalette::Window));
    painter->setPen(option.palette.color(QPalette::Dark));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
}

} // namespace Pelqa::Style
