// PelqaStyle's sub-element rectangles: the custom colour-pair cells, the tab layout shared with
// the tab drawing, the tab buttons, and the elements whose rectangles differ from the base style's.

#include "styles/PelqaDrawing.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"
#include "styles/UIScale.h"

#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace Pelqa::Style {

QRect customSubElementRect(int n, double u, int tenthLeft)
{
    // Squares in interface-scale units, each coordinate truncated; cells 5 and 10 keep their
    // pixel size.
    auto at = [u](double x, double y, double w, double h) { return QRect(int(x * u), int(y * u), int(w), int(h)); };
    switch (n) {
    case 1: return at(2, 3, 39 * u, 39 * u);
    case 2: return at(21, 23, 38 * u, 38 * u);
    case 3: return at(1, 48, 9 * u, 9 * u);
    case 4: return at(7, 53, 8 * u, 8 * u);
    case 5: return at(42, 1, 25, 22);
    case 6: return at(2, 2, 19 * u, 19 * u);
    case 7: return at(16, 16, 18 * u, 18 * u);
    case 8: return at(1, 24, 7 * u, 7 * u);
    case 9: return at(5, 28, 6 * u, 6 * u);
    case 10: return at(tenthLeft, 0, 14, 14);
    default: return {};
    }
}

TabLayout pelqaTabLayout(const PelqaStyle& style, const QStyleOptionTab* tab, const QWidget* widget)
{
    const double u = currentUIScale();
    const bool vertical = isVerticalTab(tab->shape);
    QRect tr = tab->rect;
    if (vertical)
        tr = QRect(0, 0, tab->rect.height(), tab->rect.width());
    const int pad = isTriangularTab(tab->shape) ? 2 : style.pixelMetric(QStyle::PM_TabBarTabHSpace, tab, widget) / 2;
    int vs = style.pixelMetric(QStyle::PM_TabBarTabShiftVertical, tab, widget);
    if (isSouthTab(tab->shape))
        vs = -vs;
    const int hs = style.pixelMetric(QStyle::PM_TabBarTabShiftHorizontal, tab, widget);
    const int vp = style.pixelMetric(QStyle::PM_TabBarTabVSpace, tab, widget) / 2;
    const bool selected = tab->state & QStyle::State_Selected;
    if (selected && !isTriangularTab(tab->shape)) {
        tr.setTop(tr.top() - vp);
        tr.setRight(tr.right() - hs);
    } else {
        tr.setTop(tr.top() + vs - vp);
    }
    tr.setBottom(tr.bottom() + vp);

    const int k = scaledInt(4, u);
    auto extent = [&](QSize button) {
        if (button.width() > 0 && button.height() > 0)
            return (vertical ? button.height() : button.width()) + 2 * k;
        return k;
    };
    int left = extent(tab->leftButtonSize);
    const int right = extent(tab->rightButtonSize);

    TabLayout layout;
    if (!tab->icon.isNull()) {
        QSize iconSize = tab->iconSize;
        if (!iconSize.isValid()) {
            const int side = style.pixelMetric(QStyle::PM_SmallIconSize, tab, widget);
            iconSize = QSize(side, side);
        }
        const QSize actual = tab->icon.actualSize(iconSize,
                                                  (tab->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                                  selected ? QIcon::On : QIcon::Off);
        layout.icon = QRect(tr.left() + left, (tr.top() + tr.bottom()) / 2 - actual.height() / 2 + 1,
                            actual.width(), actual.height());
        if (!vertical)
            layout.icon = QStyle::visualRect(tab->direction, tab->rect, layout.icon);
        left += k + actual.width();
    }
    QRect text = tr;
    text.setLeft(tr.left() + std::max(pad, left));
    text.setRight(tr.right() - std::max(pad, right));
    layout.text = vertical ? text : QStyle::visualRect(tab->direction, tab->rect, text);
    return layout;
}

namespace {

QRect tabButtonRect(const PelqaStyle& style, QStyle::SubElement element, const QStyleOptionTab* tab,
                    const QWidget* widget)
{
    const bool leftButton = element == QStyle::SE_TabBarTabLeftButton;
    const bool vertical = isVerticalTab(tab->shape);
    const bool west = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest;
    int vs = style.pixelMetric(QStyle::PM_TabBarTabShiftVertical, tab, widget);
    if (isSouthTab(tab->shape))
        vs = -vs;
    int hs = style.pixelMetric(QStyle::PM_TabBarTabShiftHorizontal, tab, widget);
    if (tab->state & QStyle::State_Selected) {
        vs = 0;
        hs = 0;
    }
    const int p = scaledInt(4, currentUIScale());
    const QSize size = leftButton ? tab->leftButtonSize : tab->rightButtonSize;
    const int bw = size.width();
    const int bh = size.height();
    const int verticalShift = vertical ? -hs : vs;
    int horizontalShift = vertical ? -vs : hs;
    if (west)
        horizontalShift = -horizontalShift;
    const QRect& r = tab->rect;
    const int mh = static_cast<int>(std::ceil((r.bottom() + verticalShift - r.top() - bh + 1) * 0.5));
    const int mw = (r.right() + horizontalShift - r.left() - bw + 1) / 2;
    if (!vertical) {
        const int x = leftButton ? r.left() + p : r.right() - p - bw;
        return QStyle::visualRect(tab->direction, r, QRect(x, mh, bw, bh));
    }
    const bool atTop = west ? leftButton : !leftButton;
    return atTop ? QRect(mw, r.bottom() - p - bh + 1, bw, bh) : QRect(mw, r.top() + p, bw, bh);
}

} // namespace

std::optional<QRect> pelqaSubElementRect(const PelqaStyle& style, QStyle::SubElement element,
                                         const QStyleOption* option, const QWidget* widget)
{
    auto base = [&] { return style.QCommonStyle::subElementRect(element, option, widget); };
    switch (element) {
    case QStyle::SE_RadioButtonIndicator: {
        if (!option)
            return std::nullopt;
        QRect r = QStyle::visualRect(option->direction, option->rect, base());
        r.adjust(0, 0, 1, 1);
        return QStyle::visualRect(option->direction, option->rect, r);
    }
    case QStyle::SE_ProgressBarGroove:
    case QStyle::SE_ProgressBarContents:
    case QStyle::SE_ProgressBarLabel:
        return option ? option->rect : QRect();
    case QStyle::SE_HeaderLabel: {
        if (!option)
            return std::nullopt;
        return QStyle::visualRect(option->direction, option->rect, base().adjusted(1, 0, -1, 0));
    }
    case QStyle::SE_TabWidgetTabContents: {
        const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!frame)
            return std::nullopt;
        QRect r = style.QCommonStyle::subElementRect(QStyle::SE_TabWidgetTabPane, option, widget);
        if (frame->lineWidth > 0) {
            if (hasShape(widget, Shape::ScrollOver))
                r.setTop(r.top() + 1);
            else
                r.adjust(2, 2, -2, -2);
        }
        return r;
    }
    case QStyle::SE_GroupBoxLayoutItem: {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box)
            return std::nullopt;
        QRect r = box->rect;
        if (box->subControls & (QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel))
            r.setTop(r.top() + 2);
        return QStyle::visualRect(option->direction, option->rect, r);
    }
    case QStyle::SE_TabBarTabLeftButton:
    case QStyle::SE_TabBarTabRightButton: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return std::nullopt;
        return tabButtonRect(style, element, tab, widget);
    }
    case QStyle::SE_TabBarTabText: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return std::nullopt;
        // The layout mirrors horizontal tabs already; mirroring again would undo it.
        return pelqaTabLayout(style, tab, widget).text;
    }
    case QStyle::SE_ToolBarHandle: {
        if (option && option->type == QStyleOption::SO_ToolBar)
            return std::nullopt;
        const QMargins m = widget ? widget->contentsMargins() : QMargins();
        const int e = style.pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, nullptr);
        const QRect r = option ? option->rect : (widget ? widget->rect() : QRect());
        const bool horizontal = !option || (option->state & QStyle::State_Horizontal);
        if (horizontal)
            return QRect(QPoint(m.left(), m.top()), QPoint(m.left() + e - 1, m.top() + r.bottom() - r.top() - m.bottom()));
        return QRect(QPoint(m.left(), m.top()), QPoint(m.left() + r.right() - r.left() - m.right(), m.top() + e - 1));
    }
    default:
        break;
    }
    if (element > QStyle::SE_CustomBase && element <= QStyle::SE_CustomBase + 10) {
        if (!option || option->type < QStyleOption::SO_Complex)
            return QRect();
        return customSubElementRect(element - QStyle::SE_CustomBase, currentUIScale(), 24);
    }
    return std::nullopt;
}

} // namespace Pelqa::Style
