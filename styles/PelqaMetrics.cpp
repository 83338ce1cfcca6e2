// PelqaStyle's measures: pixel metrics, style hints, layout spacing and content sizes (the
// sub-element rectangles are in PelqaRects.cpp).

#include "styles/PelqaDrawing.h"
#include "styles/PelqaMetrics.h"
#include "styles/PelqaOptions.h"
#include "styles/PelqaPainters.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"
#include "styles/UIScale.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace Pelqa::Style {
namespace {

bool modeIsOne(const QStyleOption* option)
{
    return option->type == StyleOptionMode::Type && static_cast<const StyleOptionMode*>(option)->mode == 1;
}

// Size of a skin image at the style's scale, or the designed size when it cannot be loaded.
QSize skinSize(const PelqaStyle& style, const char* name, QSize designed)
{
    QPixmap pixmap;
    if (style.loadPixmap(name, pixmap) && !pixmap.isNull())
        return pixmap.size();
    return QSize(style.scaledInt(designed.width()), style.scaledInt(designed.height()));
}

int shapedSmallIconSize(const QWidget* widget)
{
    int size = Metrics::smallIconSize;
    if (hasShape(widget, Shape::ToolType) || hasShape(widget, Shape::ToolButton))
        size = Metrics::toolSmallIconSize;
    if (hasShape(widget, Shape::IconMenu))
        size = Metrics::iconMenuSmallIconSize;
    return size;
}

int scrollBarExtent(const QWidget* widget)
{
    if (hasShape(widget, Shape::ScrollMini))
        return Metrics::scrollBarExtentMini;
    if (hasShape(widget, Shape::ScrollMidi))
        return Metrics::scrollBarExtentMidi;
    return Metrics::scrollBarExtent;
}

int tabOverlap(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (tab && tab->version >= 3)
        return isTriangularTab(tab->shape) ? Metrics::tabOverlapTriangular : Metrics::tabOverlapRounded;
    return Metrics::tabOverlapOther;
}

int tabHSpace(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 && tab->text.isEmpty() ? Metrics::tabHSpaceIconOnly : Metrics::tabHSpace;
}

int tabVSpace(const QStyleOption* option)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (tab && tab->version >= 3)
        return isTriangularTab(tab->shape) ? Metrics::tabVSpaceTriangular : Metrics::tabVSpaceRounded;
    return Metrics::tabVSpaceOther;
}

// The custom metrics (PM_CustomBase + n): designed sizes from the table, scaled, but for the
// ones that depend on their option or on another custom metric.
std::optional<int> customPixelMetric(const PelqaStyle& style, int n, const QStyleOption* option,
                                     const QWidget* widget)
{
    switch (n) {
    case 4: case 5: case 6: case 7: {
        // A pair of margins of which a mode value picks one: 4 and 6 with mode 1, 5 and 7 else.
        if (!isComplexOption(option))
            return std::nullopt;
        const bool picked = (n == 4 || n == 6) == modeIsOne(option);
        return picked ? style.scaledInt(Metrics::customModeMargin) : 0;
    }
    case 22: case 23:
        // Custom metric 20 or 21 as answered, scaled a second time.
        return style.scaledInt(style.pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + n - 2), option, widget));
    default:
        if (n < 1 || n >= static_cast<int>(Metrics::customMetricSizes.size()))
            return std::nullopt;
        return style.scaledInt(Metrics::customMetricSizes[static_cast<size_t>(n)]);
    }
}

} // namespace

std::optional<int> pelqaPixelMetric(const PelqaStyle& style, QStyle::PixelMetric metric,
                                    const QStyleOption* option, const QWidget* widget)
{
    if (metric > QStyle::PM_CustomBase)
        return customPixelMetric(style, metric - QStyle::PM_CustomBase, option, widget);

    // A designed size (PelqaMetrics.h), scaled once on the way out. The cases that return at
    // once answer in pixels already: nothing, a plain size, a skin image's size, a font's
    // height, or a sum of other metrics.
    int designed = 0;
    bool odd = false;
    switch (metric) {
    case QStyle::PM_ButtonMargin: designed = Metrics::buttonMargin; break;
    case QStyle::PM_SpinBoxFrameWidth: designed = Metrics::spinBoxFrameWidth; break;
    case QStyle::PM_ButtonDefaultIndicator:
    case QStyle::PM_ButtonShiftHorizontal:
    case QStyle::PM_ButtonShiftVertical:
    case QStyle::PM_MenuHMargin:
    case QStyle::PM_MenuVMargin:
    case QStyle::PM_MenuBarHMargin:
    case QStyle::PM_TabBarTabShiftVertical:
    case QStyle::PM_ToolBarItemMargin:
        return 0;
    case QStyle::PM_MenuButtonIndicator:
    case QStyle::PM_TabBarIconSize:
        designed = Metrics::menuButtonIndicator;
        break;
    case QStyle::PM_DefaultFrameWidth:
        designed = qobject_cast<const QMenu*>(widget) ? Metrics::menuFrameWidth : Metrics::defaultFrameWidth;
        break;
    case QStyle::PM_ScrollBarExtent:
        designed = scrollBarExtent(widget);
        odd = true;
        break;
    case QStyle::PM_ScrollBarSliderMin:
        designed = Metrics::scrollBarSliderMin;
        odd = true;
        break;
    case QStyle::PM_SliderThickness:
        return style.pixelMetric(QStyle::PM_SliderControlThickness, option, widget)
             + 2 * style.scaledInt(Metrics::sliderGrooveMargin);
    case QStyle::PM_SliderControlThickness: designed = Metrics::sliderControlThickness; break;
    case QStyle::PM_SliderLength: designed = Metrics::sliderLength; break;
    case QStyle::PM_SliderTickmarkOffset: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider || !(slider->tickPosition & QSlider::TicksBothSides))
            return 0;
        designed = Metrics::sliderTickmarkOffset;
        break;
    }
    case QStyle::PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return 0;
        const QRect& r = slider->rect;
        const int extent = slider->orientation == Qt::Horizontal ? r.right() - r.left() : r.bottom() - r.top();
        return extent - style.pixelMetric(QStyle::PM_SliderLength, option, widget) + 1;
    }
    case QStyle::PM_DockWidgetSeparatorExtent: designed = Metrics::dockSeparatorExtent; break;
    case QStyle::PM_DockWidgetHandleExtent: designed = Metrics::dockHandleExtent; break;
    case QStyle::PM_DockWidgetFrameWidth: return Metrics::dockFrameWidthPlain;
    case QStyle::PM_TabBarTabOverlap: designed = tabOverlap(option); break;
    case QStyle::PM_TabBarTabHSpace: designed = tabHSpace(option); break;
    case QStyle::PM_TabBarTabVSpace: designed = tabVSpace(option); break;
    case QStyle::PM_TabBarBaseOverlap:
    case QStyle::PM_DockWidgetTitleMargin:
        return Metrics::tabBaseOverlapPlain;
    case QStyle::PM_ProgressBarChunkWidth:
    case QStyle::PM_MenuPanelWidth:
    case QStyle::PM_MenuBarVMargin:
        designed = Metrics::panelWidth;
        break;
    case QStyle::PM_SplitterWidth:
    case QStyle::PM_MenuBarPanelWidth:
    case QStyle::PM_ToolBarItemSpacing:
        designed = Metrics::hairline;
        break;
    case QStyle::PM_TitleBarHeight: designed = titleBarTextHeight(option, widget, Metrics::titleBarMinHeight); break;
    case QStyle::PM_MenuBarItemSpacing:
    case QStyle::PM_HeaderMargin:
    case QStyle::PM_ToolBarSeparatorExtent:
        designed = Metrics::itemSpacing;
        break;
    // The skins are drawn at the scale already; a skin that cannot be loaded falls back to
    // its designed size rather than 0, so the layout stays usable.
    case QStyle::PM_IndicatorWidth:
        return skinSize(style, "skin/checkbox-normal.svg", {Metrics::indicatorSize, Metrics::indicatorSize}).width();
    case QStyle::PM_IndicatorHeight:
        return skinSize(style, "skin/checkbox-normal.svg", {Metrics::indicatorSize, Metrics::indicatorSize}).height();
    case QStyle::PM_ExclusiveIndicatorWidth:
        return skinSize(style, "skin/radiobutton-normal.svg", {Metrics::indicatorSize, Metrics::indicatorSize}).width();
    case QStyle::PM_ExclusiveIndicatorHeight:
        return skinSize(style, "skin/radiobutton-normal.svg", {Metrics::indicatorSize, Metrics::indicatorSize}).height();
    case QStyle::PM_MdiSubWindowFrameWidth: designed = Metrics::mdiFrameWidth; break;
    case QStyle::PM_TabBarScrollButtonWidth: designed = Metrics::tabBarScrollButtonWidth; break;
    case QStyle::PM_ToolBarFrameWidth:
        if (hasShape(widget, Shape::TopBar))
            return 0;
        designed = Metrics::toolBarFrameWidth;
        break;
    case QStyle::PM_ToolBarHandleExtent: designed = Metrics::toolBarHandleExtent; break;
    case QStyle::PM_ToolBarExtensionExtent: designed = Metrics::toolBarExtensionExtent; break;
    case QStyle::PM_ToolBarIconSize: designed = Metrics::toolBarIconSize; break;
    case QStyle::PM_SmallIconSize:
        if (!widget)
            return std::nullopt;
        designed = shapedSmallIconSize(widget);
        break;
    case QStyle::PM_SizeGripSize: {
        // The grip image is loaded at the scale already: take its shadow rows off at the same
        // scale instead of multiplying the whole height by the scale a second time.
        const QSize grip = skinSize(style, "skin/statusbar-resizeico.png",
                                    {Metrics::sizeGripWidth, Metrics::sizeGripHeight});
        return std::max(0, grip.height() - style.scaledInt(Metrics::sizeGripShadowRows));
    }
    case QStyle::PM_MessageBoxIconSize: designed = Metrics::messageBoxIconSize; break;
    case QStyle::PM_LayoutLeftMargin:
    case QStyle::PM_LayoutTopMargin:
    case QStyle::PM_LayoutRightMargin:
    case QStyle::PM_LayoutBottomMargin: {
        const bool window = option ? bool(option->state & QStyle::State_Window) : widget && widget->isWindow();
        return window ? Metrics::windowLayoutMargin : Metrics::widgetLayoutMargin;
    }
    default:
        return std::nullopt;
    }
    return odd ? style.scaledOdd(designed) : style.scaledInt(designed);
}

std::optional<int> pelqaStyleHint(const PelqaStyle& style, QStyle::StyleHint hint,
                                  const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData)
{
    Q_UNUSED(style);
    Q_UNUSED(widget);
    switch (hint) {
    case QStyle::SH_ComboBox_Popup: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        return combo && !combo->editable ? 1 : 0;
    }
    case QStyle::SH_MainWindow_SpaceBelowMenuBar:
    case QStyle::SH_DialogButtonBox_ButtonsHaveIcons:
    case QStyle::SH_FormLayoutWrapPolicy:
        return 0;
    case QStyle::SH_ScrollBar_MiddleClickAbsolutePosition:
    case QStyle::SH_Slider_SnapToValue:
    case QStyle::SH_PrintDialog_RightAlignButtons:
    case QStyle::SH_FontDialog_SelectAssociatedText:
    case QStyle::SH_Menu_AllowActiveAndDisabled:
    case QStyle::SH_MenuBar_AltKeyNavigation:
    case QStyle::SH_ComboBox_ListMouseTracking:
    case QStyle::SH_Menu_MouseTracking:
    case QStyle::SH_MenuBar_MouseTracking:
    case QStyle::SH_ItemView_ChangeHighlightOnFocus:
    case QStyle::SH_TitleBar_NoBorder:
    case QStyle::SH_Slider_StopMouseOverSlider:
    case QStyle::SH_ToolBox_SelectedPageTitleBold:
    case QStyle::SH_TitleBar_AutoRaise:
    case QStyle::SH_ItemView_ShowDecorationSelected:
    case QStyle::SH_Slider_AbsoluteSetButtons:
    case QStyle::SH_Slider_PageSetButtons:
    case QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren:
    case QStyle::SH_FormLayoutFieldGrowthPolicy:
        return 1;
    case QStyle::SH_DialogButtonLayout:
    case QStyle::SH_FormLayoutLabelAlignment:
        return 2;
    case QStyle::SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case QStyle::SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    case QStyle::SH_ToolButton_PopupDelay:
        return 400;
    case QStyle::SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (!mask || !option)
            return 1;
        if (option->type >= QStyleOption::SO_Complex && !qstyleoption_cast<const QStyleOptionTitleBar*>(option)) {
            mask->region = QRegion();
            return 1;
        }
        const QRect& r = option->rect;
        QRegion region(r);
        auto cut = [&region](int x, int y) { region -= QRegion(x, y, 1, 1); };
        cut(r.left(), r.top()); cut(r.left() + 1, r.top()); cut(r.right() - 1, r.top());
        cut(r.right(), r.top()); cut(r.left(), r.top() + 1); cut(r.right(), r.top() + 1);
        const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
        if (title && (title->titleBarState & 1)) {
            cut(r.left(), r.bottom()); cut(r.left() + 1, r.bottom()); cut(r.right() - 1, r.bottom());
            cut(r.right(), r.bottom()); cut(r.left(), r.bottom() - 1); cut(r.right(), r.bottom() - 1);
        } else {
            cut(r.left(), r.bottom()); cut(r.right(), r.bottom());
        }
        mask->region = region;
        return 1;
    }
    default:
        return std::nullopt;
    }
}

int pelqaLayoutSpacing(QSizePolicy::ControlType first, QSizePolicy::ControlType second,
                       Qt::Orientation orientation)
{
    using C = QSizePolicy;
    const bool horizontal = orientation == Qt::Horizontal;
    auto either = [&](QSizePolicy::ControlTypes types) { return (types & first) || (types & second); };
    if (second == C::ButtonBox)
        return 11;
    if (either(C::PushButton | C::ButtonBox))
        return horizontal ? 10 : 9;
    if (first == C::Label && (second & (C::DefaultType | C::CheckBox | C::ComboBox | C::Label | C::LineEdit
                                        | C::RadioButton | C::Slider | C::SpinBox | C::ToolButton)))
        return 5;
    if ((first == C::CheckBox && (second == C::CheckBox || second == C::RadioButton))
        || (first == C::RadioButton && second == C::CheckBox))
        return horizontal ? 8 : 2;
    if (first == C::RadioButton && second == C::RadioButton)
        return horizontal ? 8 : 1;
    if (horizontal && (second == C::CheckBox || second == C::RadioButton))
        return 8;
    if (either(C::Frame | C::GroupBox | C::TabWidget))
        return 11;
    if (either(C::ComboBox | C::Line | C::LineEdit | C::Slider | C::SpinBox))
        return 7;
    return 6;
}

QSize menuItemSize(const PelqaStyle& style, const QStyleOptionMenuItem* item, const QSize& contents,
                   const QWidget* widget, const SeparatorHeights& separator)
{
    const QFontMetrics& fm = item->fontMetrics;
    int height;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        height = item->text.isEmpty() ? separator.plain : fm.lineSpacing() + separator.textExtra;
    } else {
        height = fm.height() + style.scaledInt(Metrics::menuItemTextPadding);
        if (!item->icon.isNull()) {
            const int extent = style.proxy()->pixelMetric(QStyle::PM_SmallIconSize, item, widget);
            const int iconHeight = item->icon.actualSize(QSize(extent, extent)).height();
            height = std::max(height, iconHeight + 2 * style.scaledInt(Metrics::menuItemIconPadding));
        }
    }
    int w = contents.width();
    if (item->text.contains(QLatin1Char('\t')))
        w += style.scaledInt(Metrics::menuShortcutGap);
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
        QFont bold = item->font;
        bold.setBold(true);
        w += QFontMetrics(bold).horizontalAdvance(item->text) - fm.horizontalAdvance(item->text);
    } else if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        w = (height - 4) / 2 + w + 8;
    }
    w += menuIconColumn(style, *item, widget);
    if (!item->text.isEmpty())
        w += style.scaledInt(Metrics::menuTextGap);
    return {w, height};
}

bool isIconMenu(const QWidget* widget)
{
    return hasShape(widget, Shape::ToolType) || hasShape(widget, Shape::ToolButton) || hasShape(widget, Shape::IconMenu);
}

int menuIconColumn(const PelqaStyle& style, const QStyleOptionMenuItem& item, const QWidget* widget)
{
    if (isIconMenu(widget))
        return std::max(item.maxIconWidth - style.scaledInt(Metrics::iconMenuColumnTrim),
                        style.pixelMetric(QStyle::PM_SmallIconSize, &item, widget));
    return std::max(item.maxIconWidth, style.scaledInt(Metrics::menuCheckColumn));
}

namespace {

QSize spinBoxSize(const PelqaStyle& style, const QStyleOptionSpinBox* spin, const QSize& contents,
                  const QWidget* widget)
{
    const int h = style.scaledOdd(Metrics::pushButtonHeight);
    const int n = spin->fontMetrics.horizontalAdvance(QStringLiteral("1000"));
    QStyleOptionSpinBox copy = *spin;
    copy.rect = QRect(spin->rect.topLeft(), QSize(n + 37, h + 6));
    const QRect e1 = style.subControlRect(QStyle::CC_SpinBox, &copy, QStyle::SC_SpinBoxEditField, widget);
    const int bx = copy.rect.width() - e1.width();
    const int by = copy.rect.height() - e1.height();
    copy.rect.setSize(QSize(n + 2 + bx, h + by));
    const QRect e2 = style.subControlRect(QStyle::CC_SpinBox, &copy, QStyle::SC_SpinBoxEditField, widget);
    const int bx2 = copy.rect.width() - e2.width();
    const int f = spin->frame ? style.proxy()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, spin, widget) : 0;
    return {std::max(contents.width() + h + 2 * f, n + 2 + bx2), h};
}

} // namespace

std::optional<QSize> pelqaSizeFromContents(const PelqaStyle& style, QStyle::ContentsType type,
                                           const QStyleOption* option, const QSize& contentsSize,
                                           const QWidget* widget)
{
    auto base = [&] { return style.QCommonStyle::sizeFromContents(type, option, contentsSize, widget); };
    switch (type) {
    case QStyle::CT_PushButton: {
        int w = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            w += style.scaledInt(Metrics::pushButtonPadding);
        w = std::max(style.scaledInt(Metrics::pushButtonMinWidth), w);
        w += hasShape(widget, Shape::PushLeft) ? style.scaledInt(Metrics::pushButtonEdgeTight) : style.scaledInt(Metrics::pushButtonPadding);
        w += hasShape(widget, Shape::PushRight) ? style.scaledInt(Metrics::pushButtonEdgeTight) : style.scaledInt(Metrics::pushButtonPadding);
        return QSize(w, style.scaledOdd(Metrics::pushButtonHeight));
    }
    case QStyle::CT_ToolButton: {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (!button || !isStyledToolButton(widget)) {
            // The base style draws these inside a frame of this style's (scaled) width but pads
            // their size for a frame of its own width only: the difference is added, or at scale
            // 2 the label would be squeezed below the icon size and the icon drawn smaller.
            const int grown = 2 * (style.proxy()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, widget)
                                   - style.QCommonStyle::pixelMetric(QStyle::PM_DefaultFrameWidth, option, widget));
            return base() + QSize(grown, grown);
        }
        QSize size;
        if (!button->icon().isNull())
            size = button->icon().actualSize(QSize(512, 512));
        if (!size.isValid() || size.isEmpty()) {
            if (button->icon().isNull() && !button->text().isEmpty())
                return std::nullopt;
            size = button->iconSize();
        }
        const auto* tool = qobject_cast<const QToolButton*>(widget);
        if (tool && tool->popupMode() == QToolButton::MenuButtonPopup)
            size.rwidth() += style.pixelMetric(QStyle::PM_MenuButtonIndicator, option, widget);
        return size;
    }
    case QStyle::CT_ComboBox:
        return QSize(base().width(), style.scaledOdd(Metrics::comboBoxHeight));
    case QStyle::CT_Splitter: {
        const int k = style.pixelMetric(QStyle::PM_SplitterWidth, option, widget);
        return k < 4 ? QSize(3, 3) : QSize(k, k);
    }
    case QStyle::CT_ProgressBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar)
            return std::nullopt;
        const int thickness = style.scaledInt(Metrics::progressBarThickness) + 1;
        const QSize b = base();
        const bool vertical = bar->orientation == Qt::Vertical;
        return vertical ? QSize(thickness, b.height()) : QSize(b.width(), thickness);
    }
    case QStyle::CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
            return menuItemSize(style, item, contentsSize, widget, SeparatorHeights{2, 0});
        return std::nullopt;
    case QStyle::CT_MenuBarItem: {
        const QSize b = base();
        if (b.width() > 0 && b.height() > 0)
            return b + QSize(style.scaledInt(4 * Metrics::menuBarItemPadding),
                             style.scaledInt(2 * Metrics::menuBarItemPadding));
        return std::nullopt;
    }
    case QStyle::CT_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return std::nullopt;
        int thickness = style.pixelMetric(QStyle::PM_SliderThickness, option, widget);
        const int offset = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, option, widget);
        if (slider->tickPosition & QSlider::TicksAbove)
            thickness += offset;
        if (slider->tickPosition & QSlider::TicksBelow)
            thickness += offset;
        const QSize b = base();
        return slider->orientation == Qt::Horizontal ? QSize(b.width(), thickness) : QSize(thickness, b.height());
    }
    case QStyle::CT_ScrollBar: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return std::nullopt;
        const int e = style.pixelMetric(QStyle::PM_ScrollBarExtent, option, widget);
        const int m = style.pixelMetric(QStyle::PM_ScrollBarSliderMin, option, widget);
        return slider->orientation == Qt::Horizontal ? QSize(m + 2 * e, e) : QSize(e, m + 2 * e);
    }
    case QStyle::CT_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return spinBoxSize(style, spin, contentsSize, widget);
        return std::nullopt;
    case QStyle::CT_SizeGrip: {
        const QSize grip = skinSize(style, "skin/statusbar-resizeico.png",
                                    {Metrics::sizeGripWidth, Metrics::sizeGripHeight});
        return QSize(grip.width(), std::max(0, grip.height() - style.scaledInt(Metrics::sizeGripShadowRows)));
    }
    case QStyle::CT_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QStyleOptionHeader copy = *header;
            copy.icon = QIcon();
            return style.QCommonStyle::sizeFromContents(type, &copy, contentsSize, widget);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace Pelqa::Style
