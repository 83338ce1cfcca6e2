#pragma once
// ModernStyle's element families. ModernStyle's overrides hand each call to its family; what a
// family does not answer goes to PelqaStyle. Internal to the style library; GUI thread only.

#include "styles/PelqaDrawing.h"

#include <QRegion>

namespace Pelqa::Style {

class ModernStyle;

// Primitive elements, control elements and complex controls (ModernPrimitives.cpp,
// ModernControls.cpp, ModernComplexControls.cpp); false for what PelqaStyle should draw.
bool drawModernPrimitive(const ModernStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
                         QPainter* painter, const QWidget* widget);
bool drawModernControl(const ModernStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                       QPainter* painter, const QWidget* widget);
bool drawModernComplexControl(const ModernStyle& style, QStyle::ComplexControl control,
                              const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget);

// Custom elements, n being the offset from CE_ or CC_CustomBase (ModernCustomElements.cpp). They
// read their own option records (PelqaOptions.h); false for an n they do not know.
bool drawModernCustomControl(const ModernStyle& style, int n, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget);
bool drawModernCustomComplexControl(const ModernStyle& style, int n, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget);

// Metrics, hints, content sizes, sub-element and sub-control rectangles (ModernMetrics.cpp,
// ModernRects.cpp).
std::optional<int> modernPixelMetric(const ModernStyle& style, QStyle::PixelMetric metric,
                                     const QStyleOption* option, const QWidget* widget);
std::optional<int> modernStyleHint(const ModernStyle& style, QStyle::StyleHint hint,
                                   const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData);
std::optional<QSize> modernSizeFromContents(const ModernStyle& style, QStyle::ContentsType type,
                                            const QStyleOption* option, const QSize& contentsSize,
                                            const QWidget* widget);
std::optional<QRect> modernSubElementRect(const ModernStyle& style, QStyle::SubElement element,
                                          const QStyleOption* option, const QWidget* widget);
std::optional<QRect> modernSubControlRect(const ModernStyle& style, QStyle::ComplexControl control,
                                          const QStyleOptionComplex* option,
                                          QStyle::SubControl subControl, const QWidget* widget);

// The window's outline with its corners cut by `corner` pixels, in coordinates relative to
// (0, 0); the cut is clamped to half the smaller side so the outline never crosses itself.
// Empty for an empty size.
QRegion modernWindowMask(const QSize& size, int corner);

// Where a tab's text and icon go; shared by the tab label drawing and SE_TabBarTabText.
TabLayout modernTabLayout(const ModernStyle& style, const QStyleOptionTab* option, const QWidget* widget);

} // namespace Pelqa::Style
