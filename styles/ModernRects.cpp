// ModernStyle's rectangles: sub-elements, sub-controls and the tab layout.

#include "styles/ModernDrawing.h"
#include "styles/ModernMetrics.h"
#include "styles/ModernStyle.h"
#include "styles/StyleShapes.h"
#include "styles/PelqaPainters.h"
#include "styles/StyleGeometry.h"
#include "styles/UIScale.h"

#include <QStyleOption>

#include <algorithm>

namespace Pelqa::Style {
namespace {

namespace M = ModernMetrics;

QRect spinBoxRect(const ModernStyle& style, const QStyleOptionSpinBox& spin, QStyle::SubControl sub,
                  const QWidget* widget)
{
    const int fw = spin.frame ? style.pixelMetric(QStyle::PM_SpinBoxFrameWidth, &spin, widget) : 1;
    const QRect& r = spin.rect;
    QRect out = r;
    if (widgetFlag(widget, "SpinBoxDownArrow")) {
        const int b = style.scaledInt(M::spinDownArrowWidth);
        const int h = r.height();
        switch (sub) {
        case QStyle::SC_SpinBoxUp:
            return {};
        case QStyle::SC_SpinBoxDown: {
            const QPoint corner(r.left() + r.width() - 1 - b - fw + 2, r.top() + fw - 2);
            out = QRect(corner, QPoint(corner.x() + h - 1, corner.y() + h - 1));
            break;
        }
        case QStyle::SC_SpinBoxEditField:
            out = QRect(QPoint(r.left() + fw + M::spinEditIndent, r.top() + fw - 2),
                        QPoint(r.right() - b - fw, r.bottom() - fw));
            break;
        default:
            break;
        }
    } else {
        switch (sub) {
        // The look draws no step buttons: a click on the frame must not step the value.
        case QStyle::SC_SpinBoxUp:
        case QStyle::SC_SpinBoxDown:
            return {};
        case QStyle::SC_SpinBoxEditField:
            out = QRect(QPoint(r.left() + fw, r.top() + fw - 2), QPoint(r.right() - fw, r.bottom() - fw));
            break;
        default:
            break;
        }
    }
    return QStyle::visualRect(spin.direction, r, out);
}

QRect comboBoxRect(const ModernStyle& style, const QStyleOptionComboBox& combo, QStyle::SubControl sub,
                   const QWidget* widget)
{
    const QRect& r = combo.rect;
    const int arrow = static_cast<int>(M::comboArrowWidth * style.scale());
    const int s = static_cast<int>(style.scale());
    switch (sub) {
    case QStyle::SC_ComboBoxArrow:
        return QStyle::visualRect(combo.direction, r,
                                  QRect(QPoint(r.right() - arrow, r.top() + s), QPoint(r.right() - 1, r.bottom() - s)));
    case QStyle::SC_ComboBoxEditField: {
        const int f = style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, nullptr);
        return QStyle::visualRect(combo.direction, r,
                                  QRect(QPoint(r.left() + f, r.top() + f), QPoint(r.right() - arrow, r.bottom() - f)));
    }
    case QStyle::SC_ComboBoxFrame:
        return r;
    default:
        return style.QCommonStyle::subControlRect(QStyle::CC_ComboBox, &combo, sub, widget);
    }
}

QRect scrollBarRect(const ModernStyle& style, const QStyleOptionSlider& bar, QStyle::SubControl sub,
                    const QWidget* widget)
{
    const QRect& r = bar.rect;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    const int m = style.pixelMetric(QStyle::PM_ScrollBarSliderMin, &bar, widget);
    const int g = scrollBarSliderLength(bar.minimum, bar.maximum, bar.pageStep, length, m);
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      std::max(0, length - g), bar.upsideDown);
    // Along the bar: [from, to] relative to its start; across it, inset by `across`.
    auto span = [&](int from, int to, int across) {
        return horizontal ? QRect(QPoint(r.left() + from, r.top() + across), QPoint(r.left() + to, r.bottom() - across))
                          : QRect(QPoint(r.left() + across, r.top() + from), QPoint(r.right() - across, r.top() + to));
    };
    QRect out;
    switch (sub) {
    // No step buttons in this look.
    case QStyle::SC_ScrollBarAddLine:
    case QStyle::SC_ScrollBarSubLine:
        return {};
    case QStyle::SC_ScrollBarSlider:
        if (!(bar.state & QStyle::State_Enabled))
            return {};
        out = span(start, start + g - 1, 1);
        break;
    // The pages are what the slider leaves of the bar, so a click beside it pages towards it.
    case QStyle::SC_ScrollBarSubPage:
        out = span(0, start - 1, 0);
        break;
    case QStyle::SC_ScrollBarAddPage:
        out = span(start + g, length - 1, 0);
        break;
    case QStyle::SC_ScrollBarGroove:
        out = r;
        break;
    default:
        out = style.QCommonStyle::subControlRect(QStyle::CC_ScrollBar, &bar, sub, widget);
        break;
    }
    return out.isValid() ? QStyle::visualRect(bar.direction, r, out) : out;
}

QRect sliderRect(const ModernStyle& style, const QStyleOptionSlider& slider, QStyle::SubControl sub,
                 const QWidget* widget)
{
    const QRect& r = slider.rect;
    const bool horizontal = slider.orientation == Qt::Horizontal;
    const int c = style.pixelMetric(QStyle::PM_SliderControlThickness, &slider, widget);
    const int t = style.pixelMetric(QStyle::PM_SliderThickness, &slider, widget);
    switch (sub) {
    case QStyle::SC_SliderGroove:
        return horizontal ? QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top() + t - 1))
                          : QRect(QPoint(r.left(), r.top()), QPoint(r.left() + t - 1, r.bottom()));
    case QStyle::SC_SliderHandle: {
        const int avail = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, widget);
        const int p = QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, slider.sliderPosition,
                                                      std::max(0, avail), slider.upsideDown);
        return horizontal ? QRect(QPoint(r.left() + p + 1, r.top() + 1), QPoint(r.left() + p + c, r.top() + c))
                          : QRect(QPoint(r.left() + 1, r.top() + p + 1), QPoint(r.left() + c, r.top() + p + c));
    }
    default:
        return style.QCommonStyle::subControlRect(QStyle::CC_Slider, &slider, sub, widget);
    }
}

} // namespace

std::optional<QRect> modernSubControlRect(const ModernStyle& style, QStyle::ComplexControl control,
                                          const QStyleOptionComplex* option, QStyle::SubControl sub,
                                          const QWidget* widget)
{
    if (!option || option->version < 1)
        return std::nullopt;
    switch (control) {
    case QStyle::CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return spinBoxRect(style, *spin, sub, widget);
        break;
    case QStyle::CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return comboBoxRect(style, *combo, sub, widget);
        break;
    case QStyle::CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return scrollBarRect(style, *bar, sub, widget);
        break;
    case QStyle::CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return sliderRect(style, *slider, sub, widget);
        break;
    default:
        break;
    }
    return std::nullopt;
}

TabLayout modernTabLayout(const ModernStyle& style, const QStyleOptionTab* tab, const QWidget* widget)
{
    const double u = currentUIScale();
    const bool vertical = isVerticalTab(tab->shape);
    QRect t = tab->rect;
    if (vertical)
        t = QRect(QPoint(0, 0), QPoint(tab->rect.height() - 1, tab->rect.width() - 1));
    int v = style.pixelMetric(QStyle::PM_TabBarTabShiftVertical, tab, widget);
    if (isSouthTab(tab->shape))
        v = -v;
    const int p = style.pixelMetric(QStyle::PM_TabBarTabVSpace, tab, widget) / 2;
    t.setTop(t.top() + v - p);
    t.setBottom(t.bottom() + p);

    const int m = static_cast<int>(4 * u);
    auto margin = [&](QSize button) {
        if (button.width() < 1 || button.height() < 1)
            return m;
        return (vertical ? button.height() : button.width()) + 2 * m;
    };
    int left = margin(tab->leftButtonSize);
    int right = margin(tab->rightButtonSize);

    TabLayout layout;
    if (!tab->icon.isNull()) {
        QSize iconSize = tab->iconSize;
        if (iconSize.width() < 0 || iconSize.height() < 0) {
            const int extent = style.pixelMetric(QStyle::PM_SmallIconSize, tab, widget);
            iconSize = QSize(extent, extent);
        }
        const QSize actual = tab->icon.actualSize(iconSize,
                                                  (tab->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                                  (tab->state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
        const int x = parentFlag(widget, "leftTabHeaderIcon") ? t.left() + left
                                                               : (t.left() + t.right()) / 2 - actual.width() / 2;
        const int c = (t.top() + t.bottom()) / 2 - actual.height() / 2;
        layout.icon = QRect(QPoint(x, c + 1), QPoint(x + actual.width() - 1, c + actual.height()));
        if (!vertical)
            layout.icon = QStyle::visualRect(tab->direction, tab->rect, layout.icon);
        left += m + actual.width();
    }
    t.setLeft(t.left() + (left < 3 ? 2 : left));
    t.setRight(t.right() - (right < 3 ? 2 : right));
    layout.text = vertical ? t : QStyle::visualRect(tab->direction, tab->rect, t);
    return layout;
}

std::optional<QRect> modernSubElementRect(const ModernStyle& style, QStyle::SubElement element,
                                          const QStyleOption* option, const QWidget* widget)
{
    switch (element) {
    case QStyle::SE_HeaderLabel: {
        if (!option)
            return std::nullopt;
        QRect r = style.QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0);
        if (parentFlag(widget, "noDownBorder"))
            r.setTop(r.top() - 4);
        return QStyle::visualRect(option->direction, option->rect, r);
    }
    case QStyle::SE_TabBarTabText: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return std::nullopt;
        // The layout mirrors horizontal tabs already; mirroring again would undo it.
        return modernTabLayout(style, tab, widget).text;
    }
    case QStyle::SE_ToolBarHandle: {
        if (!option || option->version < 1)
            return std::nullopt;
        if (option->type == QStyleOption::SO_ToolBar)
            return style.QCommonStyle::subElementRect(element, option, widget);
        const int d = style.pixelMetric(QStyle::PM_ToolBarHandleExtent, option, widget);
        const QRect& r = option->rect;
        const QRect handle = (option->state & QStyle::State_Horizontal)
            ? QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.left() + d - 1, r.bottom() - 1))
            : QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.top() + d - 1));
        return QStyle::visualRect(option->direction, r, handle);
    }
    default:
        break;
    }
    if (element > QStyle::SE_CustomBase && element <= QStyle::SE_CustomBase + 10) {
        if (!isComplexOption(option))
            return QRect();
        return customSubElementRect(element - QStyle::SE_CustomBase, currentUIScale(), 23);
    }
    return std::nullopt;
}

} // namespace Pelqa::Style
