// ModernStyle's measures: pixel metrics, style hints and content sizes.

#include "styles/ModernDrawing.h"
#include "styles/ModernMetrics.h"
#include "styles/ModernStyle.h"
#include "styles/PelqaPainters.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"
#include "styles/UIScale.h"

#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

namespace Pelqa::Style {
namespace {

namespace M = ModernMetrics;

int titleBarHeight(const QStyleOption* option, const QWidget* widget)
{
    int spacing = M::titleBarMinHeightPlain;
    if (widget)
        spacing = widget->fontMetrics().lineSpacing();
    else if (option)
        spacing = option->fontMetrics.lineSpacing();
    return std::max(spacing, M::titleBarMinHeightPlain);
}

const QStyleOptionTab* tabOption(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 && tab->shape >= QTabBar::RoundedNorth && tab->shape <= QTabBar::TriangularEast
               ? tab : nullptr;
}

// The fixed custom metrics (PM_CustomBase + n); the look keeps them at their pixel size.
std::optional<int> customMetric(const ModernStyle& style, int n, const QStyleOption* option)
{
    switch (n) {
    case 1: case 26: return 20;
    case 2: case 3: return 2;
    case 4: case 5: case 6: case 7: return 0;
    case 8: case 9: case 10: return 1;
    case 11: return 3;
    case 12: case 13: return 65;
    case 14: return 35;
    case 15: return 36;
    case 16: return 233;
    case 17: return 14;
    case 18: return 22;
    case 19: return scaledInt(style, 40);
    case 20: case 21: return 64;
    case 22: case 23: return 70;
    case 24: return 62;
    case 25: return 23;
    case 27: {
        // The busy block: a quarter of the bar.
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (bar && bar->version >= 2)
            return qRound(float(bar->rect.width()) * 0.25f);
        return 82;
    }
    default: return std::nullopt;
    }
}

} // namespace

std::optional<int> modernPixelMetric(const ModernStyle& style, QStyle::PixelMetric metric,
                                     const QStyleOption* option, const QWidget* widget)
{
    auto scaled = [&style](double n) { return scaledInt(style, n); };
    switch (metric) {
    case QStyle::PM_SpinBoxFrameWidth: return M::spinBoxFrameWidthPlain;
    case QStyle::PM_TabBarBaseOverlap: return M::tabBarBaseOverlapPlain;
    case QStyle::PM_ScrollBarExtent:
        if (hasShape(widget, Shape::ScrollMini) || hasShape(widget, Shape::ScrollMidi))
            return M::scrollBarExtentSmallBasePlain + scaled(M::scrollBarExtentSmall);
        return M::scrollBarExtentBasePlain + scaled(M::scrollBarExtent);
    case QStyle::PM_ScrollBarSliderMin: return scaled(M::scrollBarSliderMin) | 1;
    case QStyle::PM_SliderThickness: return scaled(M::sliderThickness);
    case QStyle::PM_SliderLength: return scaled(M::sliderLength);
    case QStyle::PM_SliderControlThickness: return scaled(M::sliderControlThickness);
    case QStyle::PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider || slider->version < 1)
            return 0;
        const QRect& r = slider->rect;
        const int extent = slider->orientation == Qt::Horizontal ? r.right() - r.left() : r.bottom() - r.top();
        return extent - style.pixelMetric(QStyle::PM_SliderLength, option, widget) + 1;
    }
    case QStyle::PM_SliderTickmarkOffset:
    case QStyle::PM_SplitterWidth:
    case QStyle::PM_TabBarTabShiftVertical:
    case QStyle::PM_ToolBarItemMargin:
        return 0;
    case QStyle::PM_DockWidgetSeparatorExtent: return M::dockSeparatorExtentPlain;
    case QStyle::PM_ToolBarHandleExtent: return M::toolBarHandleExtentPlain;
    case QStyle::PM_DockWidgetHandleExtent: return M::dockHandleExtentPlain;
    case QStyle::PM_DockWidgetFrameWidth:
    case QStyle::PM_ToolBarItemSpacing:
        return 1;
    case QStyle::PM_TabBarTabOverlap:
        if (const auto* tab = tabOption(option))
            return isTriangularTab(tab->shape) ? 1 : 2;
        return 3;
    case QStyle::PM_TabBarTabHSpace: return M::tabBarTabHSpacePlain;
    case QStyle::PM_TabBarTabVSpace:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3)
            return isTriangularTab(tab->shape) ? scaled(M::tabBarTabVSpaceTriangular) : scaled(M::tabBarTabVSpaceRounded);
        return -1;
    case QStyle::PM_TitleBarHeight: return titleBarHeight(option, widget);
    case QStyle::PM_HeaderMargin:
    case QStyle::PM_ToolBarSeparatorExtent:
        return M::headerMarginPlain;
    case QStyle::PM_TabBarTabShiftHorizontal: return M::tabBarShiftHorizontalPlain;
    case QStyle::PM_TabBarIconSize: return M::tabBarIconSizePlain;
    case QStyle::PM_ToolBarFrameWidth: return hasShape(widget, Shape::TopBar) ? 0 : 1;
    case QStyle::PM_ToolBarExtensionExtent: return M::toolBarExtensionExtentPlain;
    case QStyle::PM_ToolBarIconSize: return M::toolBarIconSizePlain;
    case QStyle::PM_CheckBoxLabelSpacing: return M::checkBoxLabelSpacingPlain;
    // PM_SizeGripSize is PelqaStyle's: the grip image (taken from the fallback directories,
    // the modern skins have none) less its shadow rows at the same scale, never negative.
    default:
        break;
    }
    if (metric > QStyle::PM_CustomBase)
        return customMetric(style, metric - QStyle::PM_CustomBase, option);
    return std::nullopt;
}

std::optional<int> modernStyleHint(const ModernStyle& style, QStyle::StyleHint hint, const QStyleOption* option,
                                   const QWidget* widget, QStyleHintReturn* returnData)
{
    switch (hint) {
    case QStyle::SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    case QStyle::SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (isComplexOption(option) && mask && mask->version <= 1)
            mask->region = modernWindowMask(option->rect.size(),
                                            qRound(currentUIScale() * M::windowMaskCorner));
        return 1;
    }
    default:
        // The rest of the list is PelqaStyle's; what it does not answer goes to QCommonStyle.
        return pelqaStyleHint(style, hint, option, widget, returnData);
    }
}

QRegion modernWindowMask(const QSize& size, int corner)
{
    const int w = size.width();
    const int h = size.height();
    if (w < 1 || h < 1)
        return {};
    const int c = std::clamp(corner, 0, std::min(w, h) / 2);
    const QPolygon octagon({QPoint(0, c), QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h - c),
                            QPoint(w - c, h), QPoint(c, h), QPoint(0, h - c), QPoint(0, c)});
    return QRegion(octagon, Qt::OddEvenFill);
}

std::optional<QSize> modernSizeFromContents(const ModernStyle& style, QStyle::ContentsType type,
                                            const QStyleOption* option, const QSize& contentsSize,
                                            const QWidget* widget)
{
    auto scaled = [&style](double n) { return scaledInt(style, n); };
    auto base = [&] { return style.QCommonStyle::sizeFromContents(type, option, contentsSize, widget); };
    switch (type) {
    case QStyle::CT_PushButton: {
        int w = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            w = static_cast<int>(w + M::pushButtonPadding * style.scale());
        w += hasShape(widget, Shape::PushLeft) ? scaled(M::pushButtonEdgeTight) : scaled(M::pushButtonPadding);
        w += hasShape(widget, Shape::PushRight) ? scaled(M::pushButtonEdgeTight) : scaled(M::pushButtonPadding);
        return QSize(std::max(w, scaled(M::pushButtonMinWidth)), scaled(M::pushButtonHeight) | 1);
    }
    case QStyle::CT_ComboBox: {
        if (!qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return std::nullopt;
        int w = base().width();
        if (widget && widget->property("fixedWidthTwinCombo").toBool())
            w = static_cast<int>(w + M::twinComboExtraWidth * style.scale());
        return QSize(w, scaled(M::comboBoxHeight) | 1);
    }
    case QStyle::CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item || item->version < 1)
            return std::nullopt;
        return menuItemSize(style, item, contentsSize, widget, SeparatorHeights{3, 1});
    }
    case QStyle::CT_MenuBarItem: {
        const QSize b = base();
        if (b.width() > 0 && b.height() > 0)
            return QSize(b.width() + static_cast<int>(M::menuBarItemPadX * style.scale()),
                         b.height() + static_cast<int>(M::menuBarItemPadY * style.scale()));
        return std::nullopt;
    }
    case QStyle::CT_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            return std::nullopt;
        const int e = style.pixelMetric(QStyle::PM_ScrollBarExtent, option, widget);
        const int m = style.pixelMetric(QStyle::PM_ScrollBarSliderMin, option, widget);
        auto flag = [widget](const char* name) { return widget && widget->property(name).toBool(); };
        if (bar->orientation == Qt::Horizontal)
            return QSize(m, flag("noDownBorder") ? e - 1 : e);
        const int sides = int(flag("noScrollLeftBorder")) + int(flag("noScrollRightBorder"));
        return QSize(e - sides, m);
    }
    case QStyle::CT_SpinBox: {
        if (!qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return std::nullopt;
        const int w = std::max(base().width(),
                               qRound(style.pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 24), option, widget)
                                      * style.scale()));
        return QSize(w, scaled(M::spinBoxHeight) | 1);
    }
    case QStyle::CT_HeaderSection:
        // The header's icon counts towards the width here; its label is drawn without it.
        if (qstyleoption_cast<const QStyleOptionHeader*>(option))
            return QSize(base().width(), scaled(M::headerSectionHeight));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace Pelqa::Style
