#pragma once
// ModernStyle's designed sizes, in unscaled pixels. Names ending in "Plain" are answered as
// they stand at every scale (the modern look keeps its hairlines, docking sizes and custom
// metrics fixed); the others are multiplied by the interface scale.

#include <array>

namespace Pelqa::Style::ModernMetrics {

inline constexpr int spinBoxFrameWidthPlain = 2;
inline constexpr int tabBarBaseOverlapPlain = 2;
// Scroll bars: a fixed margin plus a scaled thumb, so thin bars stay grabbable at scale 1.
inline constexpr int scrollBarExtentBasePlain = 6;
inline constexpr int scrollBarExtent = 6;
inline constexpr int scrollBarExtentSmallBasePlain = 4;
inline constexpr int scrollBarExtentSmall = 5;
inline constexpr int scrollBarSliderMin = 25;
inline constexpr int sliderThickness = 15;
inline constexpr int sliderLength = 15;
inline constexpr int sliderControlThickness = 13;
inline constexpr int dockSeparatorExtentPlain = 6;
inline constexpr int toolBarHandleExtentPlain = 6;
inline constexpr int dockHandleExtentPlain = 20;
inline constexpr int tabBarTabHSpacePlain = 24;
inline constexpr int tabOverlapTriangularPlain = 1;
inline constexpr int tabOverlapRoundedPlain = 2;
inline constexpr int tabOverlapOtherPlain = 3;     // an option that does not tell the shape
inline constexpr int hairlinePlain = 1;            // dock frames, tool-bar frames and spacing
inline constexpr int tabBarTabVSpaceRounded = 12;
inline constexpr int tabBarTabVSpaceTriangular = 6;
inline constexpr int titleBarMinHeightPlain = 30;
inline constexpr int headerMarginPlain = 3;
inline constexpr int tabBarShiftHorizontalPlain = 12;
inline constexpr int tabBarIconSizePlain = 12;
inline constexpr int toolBarExtensionExtentPlain = 11;
inline constexpr int toolBarIconSizePlain = 29;
inline constexpr int checkBoxLabelSpacingPlain = 8;

// Content sizes: push buttons, combo boxes and spin boxes share one odd height.
inline constexpr int pushButtonHeight = 24;
inline constexpr int pushButtonMinWidth = 76;
inline constexpr int pushButtonPadding = 10;
inline constexpr int pushButtonEdgeTight = 1;
inline constexpr int comboBoxHeight = 23;
inline constexpr int twinComboExtraWidth = 20;
inline constexpr int spinBoxHeight = 23;
inline constexpr int headerSectionHeight = 16;
inline constexpr int menuBarItemPadX = 12;
inline constexpr int menuBarItemPadY = 6;

// Sub-controls.
inline constexpr int comboArrowWidth = 16;
inline constexpr int spinDownArrowWidth = 16;
inline constexpr int spinEditIndent = 6;      // plain: text clear of the rounded corner
// The custom metrics (PM_CustomBase + n) by n, at their pixel size; metric 19 is the one
// that scales, metric 27 (the busy block) a quarter of its bar when the option tells.
inline constexpr std::array<int, 27> customMetricSizesPlain = {
    0,  20, 2,  2,  0,  0,  0,  0,  1,  1,  1,  3,  65, 65,
    35, 36, 233, 14, 22, 0, 64, 64, 70, 70, 62, 23, 20};
inline constexpr int customMetric19 = 40;
inline constexpr int busyBlockWidthPlain = 82;

// The window mask's cut corners, in interface-scale units.
inline constexpr int windowMaskCorner = 8;

} // namespace Pelqa::Style::ModernMetrics
