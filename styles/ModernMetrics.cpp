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

// Accepts a tab option only at version 3 or later and with a shape inside the QTabBar::Shape range
// from RoundedNorth to TriangularEast; anything else yields null.
const QStyleOptionTab* tabOption(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 && tab->shape >= QTabBar::RoundedNorth && tab->shape <= QTabBar::TriangularEast
               ? tab : nullptr;
}

// The custom metrics (PM_CustomBase + n): the look keeps them at their pixel size, but for
// metric 19, which scales, and the busy block, a quarter of its bar.
std::optional<int> customMetric(const ModernStyle& style, int n, const QStyleOption* option)
{
    // Checked before the table lookup: 27 lies past the table's last index (26), so only this case
    // answers it, and 19 is answered scaled instead of from the table.
    switch (n) {
    case 19: return style.scaledInt(M::customMetric19);
    case 27: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        // With no progress-bar option of version 2 or later there is no bar width to take a
        // quarter of, so the fixed block width is returned.
        if (bar && bar->version >= 2)
            return qRound(float(bar->rect.width()) * 0.25f);
        return M::busyBlockWidthPlain;
    }
    default:
        // n of 0, which is PM_CustomBase itself, is refused here, as is any n past the table;
        // nullopt lets PelqaStyle answer.
        if (n < 1 || n >= static_cast<int>(M::customMetricSizesPlain.size()))
            return std::nullopt;
        return M::customMetricSizesPlain[static_cast<size_t>(n)];
    }
}

} // namespace

std::optional<int> modernPixelMetric(const ModernStyle& style, QStyle::PixelMetric metric,
                                     const QStyleOption* option, const QWidget* widget)
{
    // Strictly greater, so PM_CustomBase itself falls through the switch below to nullopt.
    if (metric > QStyle::PM_CustomBase)
        return customMetric(style, metric - QStyle::PM_CustomBase, option);

    // A designed size (ModernMetrics.h), scaled once on the way out. The cases that return at
    // once answer in pixels: the look's plain sizes, a font's height, sums with a plain part.
    int designed = 0;
    // Only the slider minimum sets this, so it alone leaves through scaledOdd rather than
    // scaledInt.
    bool odd = false;
    switch (metric) {
    case QStyle::PM_SpinBoxFrameWidth: return M::spinBoxFrameWidthPlain;
    case QStyle::PM_TabBarBaseOverlap: return M::tabBarBaseOverlapPlain;
    case QStyle::PM_ScrollBarExtent:
        // The small shapes swap both parts of the sum: a smaller plain base and a smaller scaled
        // part.
        if (hasShape(widget, Shape::ScrollMini) || hasShape(widget, Shape::ScrollMidi))
            return M::scrollBarExtentSmallBasePlain + style.scaledInt(M::scrollBarExtentSmall);
        return M::scrollBarExtentBasePlain + style.scaledInt(M::scrollBarExtent);
    case QStyle::PM_ScrollBarSliderMin:
        designed = M::scrollBarSliderMin;
        odd = true;
        break;
    case QStyle::PM_SliderThickness: designed = M::sliderThickness; break;
    case QStyle::PM_SliderLength: designed = M::sliderLength; break;
    case QStyle::PM_SliderControlThickness: designed = M::sliderControlThickness; break;
    case QStyle::PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider || slider->version < 1)
            return 0;
        const QRect& r = slider->rect;
        // right() - left() is width - 1, which the trailing + 1 restores: a 100-pixel-wide
        // horizontal slider with a length of 15 gives 99 - 15 + 1 = 85.
        const int extent = slider->orientation == Qt::Horizontal ? r.right() - r.left() : r.bottom() - r.top();
        // The slider length comes from the style's own pixelMetric, so whatever length it reports
        // is the one subtracted.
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
        return M::hairlinePlain;
    case QStyle::PM_TabBarTabOverlap:
        // Goes through tabOption, so a shape outside the QTabBar::Shape range is treated like an
        // option that does not tell it.
        if (const auto* tab = tabOption(option))
            return isTriangularTab(tab->shape) ? M::tabOverlapTriangularPlain : M::tabOverlapRoundedPlain;
        return M::tabOverlapOtherPlain;
    case QStyle::PM_TabBarTabHSpace: return M::tabBarTabHSpacePlain;
    case QStyle::PM_TabBarTabVSpace:
        // Only the version is checked here, not the shape's range.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            designed = isTriangularTab(tab->shape) ? M::tabBarTabVSpaceTriangular : M::tabBarTabVSpaceRounded;
            break;
        }
        // This look's answer for an option that does not tell the shape, not a request for the
        // base style's.
        return -1;
    // Hands the plain minimum to titleBarTextHeight instead of returning it directly.
    case QStyle::PM_TitleBarHeight: return titleBarTextHeight(option, widget, M::titleBarMinHeightPlain);
    case QStyle::PM_HeaderMargin:
    case QStyle::PM_ToolBarSeparatorExtent:
        return M::headerMarginPlain;
    case QStyle::PM_TabBarTabShiftHorizontal: return M::tabBarShiftHorizontalPlain;
    case QStyle::PM_TabBarIconSize: return M::tabBarIconSizePlain;
    // The TopBar shape drops the tool-bar frame entirely.
    case QStyle::PM_ToolBarFrameWidth: return hasShape(widget, Shape::TopBar) ? 0 : M::hairlinePlain;
    case QStyle::PM_ToolBarExtensionExtent: return M::toolBarExtensionExtentPlain;
    case QStyle::PM_ToolBarIconSize: return M::toolBarIconSizePlain;
    case QStyle::PM_CheckBoxLabelSpacing: return M::checkBoxLabelSpacingPlain;
    // PM_SizeGripSize is PelqaStyle's: the grip image (taken from the fallback directories,
    // the modern skins have none) less its shadow rows at the same scale, never negative.
    default:
        return std::nullopt;
    }
    // Only the cases that break out of the switch reach this line; each of them set designed.
    return odd ? style.scaledOdd(designed) : style.scaledInt(designed);
}

std::optional<int> modernStyleHint(const ModernStyle& style, QStyle::StyleHint hint, const QStyleOption* option,
                                   const QWidget* widget, QStyleHintReturn* returnData)
{
    // Answers two hints here; every other hint goes on to PelqaStyle.
    switch (hint) {
    case QStyle::SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    case QStyle::SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        // The region is written only for a complex option and a mask record of version 1 or lower;
        // 1 is returned either way.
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
    // A zero or negative side yields an empty region.
    if (w < 1 || h < 1)
        return {};
    // Example: a 100 x 20 window with corner 12 clamps to 10; a negative corner becomes 0, which
    // gives the plain rectangle.
    const int c = std::clamp(corner, 0, std::min(w, h) / 2);
    // Clockwise from the left end of the top-left cut, closing on its first point.
    const QPolygon octagon({QPoint(0, c), QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h - c),
                            QPoint(w - c, h), QPoint(c, h), QPoint(0, h - c), QPoint(0, c)});
    return QRegion(octagon, Qt::OddEvenFill);
}

std::optional<QSize> modernSizeFromContents(const ModernStyle& style, QStyle::ContentsType type,
                                            const QStyleOption* option, const QSize& contentsSize,
                                            const QWidget* widget)
{
    // Calls QCommonStyle directly, skipping the PelqaStyle and ModernStyle overrides, so the sizes
    // below never feed back into this function.
    auto base = [&] { return style.QCommonStyle::sizeFromContents(type, option, contentsSize, widget); };
    switch (type) {
    case QStyle::CT_PushButton: {
        // Only the width of the contents is used; the height always comes from the designed button
        // height.
        int w = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        // Text padding applies only when the widget is a QPushButton with text; the product is
        // truncated, not rounded.
        if (push && !push->text().isEmpty())
            w = static_cast<int>(w + M::pushButtonPadding * style.scale());
        // Each edge adds the tight margin if the widget has that side's shape and the full padding
        // otherwise. At scale 1, a text width of 50 gives 60 + 10 + 10 = 80, above the 76 minimum.
        w += hasShape(widget, Shape::PushLeft) ? style.scaledInt(M::pushButtonEdgeTight) : style.scaledInt(M::pushButtonPadding);
        w += hasShape(widget, Shape::PushRight) ? style.scaledInt(M::pushButtonEdgeTight) : style.scaledInt(M::pushButtonPadding);
        return QSize(std::max(w, style.scaledInt(M::pushButtonMinWidth)), style.scaledOdd(M::pushButtonHeight));
    }
    case QStyle::CT_ComboBox: {
        if (!qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return std::nullopt;
        int w = base().width();
        // The extra width is truncated the same way as the push-button text padding.
        if (widgetFlag(widget, "fixedWidthTwinCombo"))
            w = static_cast<int>(w + M::twinComboExtraWidth * style.scale());
        return QSize(w, style.scaledOdd(M::comboBoxHeight));
    }
    case QStyle::CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item || item->version < 1)
            return std::nullopt;
        return menuItemSize(style, item, contentsSize, widget, SeparatorHeights{3, 1});
    }
    case QStyle::CT_MenuBarItem: {
        const QSize b = base();
        // A base size with an empty side is not padded; nullopt leaves the item to PelqaStyle.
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
        // Horizontal bars are the slider minimum long and the extent high, one pixel less under
        // the noDownBorder flag.
        if (bar->orientation == Qt::Horizontal)
            return QSize(m, widgetFlag(widget, "noDownBorder") ? e - 1 : e);
        // Each side flag takes a pixel off the vertical bar's width: an extent of 12 with both
        // flags set gives 10.
        const int sides = int(widgetFlag(widget, "noScrollLeftBorder")) + int(widgetFlag(widget, "noScrollRightBorder"));
        return QSize(e - sides, m);
    }
    case QStyle::CT_SpinBox: {
        if (!qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return std::nullopt;
        const int w = std::max(base().width(),
                               qRound(style.pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 24), option, widget)
                                      * style.scale()));
        return QSize(w, style.scaledOdd(M::spinBoxHeight));
    }
    case QStyle::CT_HeaderSection:
        // The header's icon counts towards the width here; its label is drawn without it.
        if (qstyleoption_cast<const QStyleOptionHeader*>(option))
            return QSize(base().width(), style.scaledInt(M::headerSectionHeight));
        return std::nullopt;
    default:
        // nullopt sends every other contents type to PelqaStyle.
        return std::nullopt;
    }
}

} // namespace Pelqa::Style
