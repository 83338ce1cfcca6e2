#pragma once
// PelqaStyle's element families. PelqaStyle's overrides hand each call to its family; a family
// answers the elements it draws or measures and reports the rest as not handled, which the
// override then gives to QCommonStyle. Internal to the style library; GUI thread only.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStyle>

#include <optional>

class QPainter;
class QStyleOption;
class QStyleOptionComplex;
class QStyleOptionMenuItem;
class QStyleOptionTab;
class QStyleHintReturn;
class QWidget;

namespace Pelqa::Style {

class PelqaStyle;

// Primitive elements and item text (PelqaPrimitives.cpp).
bool drawPelqaPrimitive(const PelqaStyle& style, QStyle::PrimitiveElement element,
                        const QStyleOption* option, QPainter* painter, const QWidget* widget);
void drawPelqaItemText(const PelqaStyle& style, QPainter* painter, const QRect& rect, int flags,
                       const QPalette& palette, bool enabled, const QString& text,
                       QPalette::ColorRole textRole);

// Metrics, hints, spacing, content sizes and sub-element rectangles (PelqaMetrics.cpp).
std::optional<int> pelqaPixelMetric(const PelqaStyle& style, QStyle::PixelMetric metric,
                                    const QStyleOption* option, const QWidget* widget);
std::optional<int> pelqaStyleHint(const PelqaStyle& style, QStyle::StyleHint hint,
                                  const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData);
int pelqaLayoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                       Qt::Orientation orientation);
std::optional<QSize> pelqaSizeFromContents(const PelqaStyle& style, QStyle::ContentsType type,
                                           const QStyleOption* option, const QSize& contentsSize,
                                           const QWidget* widget);
std::optional<QRect> pelqaSubElementRect(const PelqaStyle& style, QStyle::SubElement element,
                                         const QStyleOption* option, const QWidget* widget);

// A menu item's size from its contents. Separators are `plain` pixels high without text and the
// text's line spacing plus `textExtra` with it.
struct SeparatorHeights {
    int plain;
    int textExtra;
};
QSize menuItemSize(const PelqaStyle& style, const QStyleOptionMenuItem* item, const QSize& contents,
                   const QWidget* widget, const SeparatorHeights& separator);

// Menus of tool buttons and "IconMenu" menus show their icons in a column as wide as the
// icons; other menus in a check column of at least a designed width.
bool isIconMenu(const QWidget* widget);
int menuIconColumn(const PelqaStyle& style, const QStyleOptionMenuItem& item, const QWidget* widget);

// The kit's custom sub-elements 1 to 10 (colour-pair cells and their reset swatches) at the
// interface scale u; cell 10 stands `tenthLeft` units from the left. Empty for other n.
QRect customSubElementRect(int n, double u, int tenthLeft);

// Where a tab's text and icon go; shared by the tab metrics and the tab label drawing.
struct TabLayout {
    QRect text;
    QRect icon;
};
TabLayout pelqaTabLayout(const PelqaStyle& style, const QStyleOptionTab* option, const QWidget* widget);

// Control elements (PelqaControls.cpp).
bool drawPelqaControl(const PelqaStyle& style, QStyle::ControlElement element,
                      const QStyleOption* option, QPainter* painter, const QWidget* widget);

// A menu item as PelqaStyle draws it, with what the modern look changes: the separator rule's
// colour (invalid: the Disabled window and text colours mixed) and how far it runs past the
// right margin, whether a checked icon's square in a plain menu is the check column or the
// widest icon, and the gap between the text and its shortcut.
struct MenuItemLook {
    QColor separatorRule;
    int separatorRuleExtra = 0;
    bool checkSquareIsColumn = true;
    int shortcutGap = 0;
};
void drawMenuItem(const PelqaStyle& style, const QStyleOptionMenuItem& item, QPainter* painter,
                  const QWidget* widget, const MenuItemLook& look);

// Left edge of a busy progress bar's block at an animation step: the block enters from the
// left, moves one pixel per step and starts over after innerWidth + blockWidth steps.
int busyBlockStart(int innerLeft, int innerWidth, int blockWidth, int step);

// Complex controls (PelqaComplexControls.cpp).
bool drawPelqaComplexControl(const PelqaStyle& style, QStyle::ComplexControl control,
                             const QStyleOptionComplex* option, QPainter* painter,
                             const QWidget* widget);
std::optional<QRect> pelqaSubControlRect(const PelqaStyle& style, QStyle::ComplexControl control,
                                         const QStyleOptionComplex* option,
                                         QStyle::SubControl subControl, const QWidget* widget);
std::optional<QStyle::SubControl> pelqaHitTest(const PelqaStyle& style, QStyle::ComplexControl control,
                                               const QStyleOptionComplex* option,
                                               const QPoint& position, const QWidget* widget);

// Custom elements, n being the offset from PE_, CE_ or CC_CustomBase (PelqaCustomElements.cpp).
// They read their own option types (PelqaOptions.h); false for an n they do not know.
bool drawPelqaCustomPrimitive(const PelqaStyle& style, int n, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget);
bool drawPelqaCustomControl(const PelqaStyle& style, int n, const QStyleOption* option,
                            QPainter* painter, const QWidget* widget);
bool drawPelqaCustomComplexControl(const PelqaStyle& style, int n, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget);

} // namespace Pelqa::Style
