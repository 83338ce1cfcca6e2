#pragma once
// PelqaStyle's designed sizes, in unscaled pixels (metrics multiply them by the interface scale
// unless a name says "plain"). The skin images are drawn for these sizes too.

#include <array>

namespace Pelqa::Style::Metrics {

inline constexpr int buttonMargin = 6;
inline constexpr int spinBoxFrameWidth = 1;
inline constexpr int menuButtonIndicator = 12;
inline constexpr int menuFrameWidth = 1;
inline constexpr int defaultFrameWidth = 2;
inline constexpr int scrollBarExtent = 14;
inline constexpr int scrollBarExtentMini = 6;
inline constexpr int scrollBarExtentMidi = 10;
inline constexpr int scrollBarSliderMin = 18;
inline constexpr int sliderControlThickness = 6;
inline constexpr int sliderLength = 26;
inline constexpr int sliderTickmarkOffset = 12;
inline constexpr int dockSeparatorExtent = 6;
inline constexpr int dockHandleExtent = 20;
inline constexpr int titleBarMinHeight = 30;
inline constexpr int toolBarHandleExtent = 9;
inline constexpr int toolBarExtensionExtent = 11;
inline constexpr int toolBarIconSize = 29;
inline constexpr int toolBarFrameWidth = 2;
inline constexpr int smallIconSize = 16;
inline constexpr int toolSmallIconSize = 29;
inline constexpr int iconMenuSmallIconSize = 21;
inline constexpr int messageBoxIconSize = 32;
inline constexpr int tabBarScrollButtonWidth = 16;
// Tabs: the overlap and spacing of triangular and rounded tabs; "Other" for an option that
// does not tell the shape (older than version 3).
inline constexpr int tabOverlapTriangular = 1;
inline constexpr int tabOverlapRounded = 2;
inline constexpr int tabOverlapOther = 3;
inline constexpr int tabHSpace = 24;
inline constexpr int tabHSpaceIconOnly = 6;
inline constexpr int tabVSpaceTriangular = 7;
inline constexpr int tabVSpaceRounded = 6;
inline constexpr int tabVSpaceOther = 2;
inline constexpr int tabBaseOverlapPlain = 2;   // also the dock title margin
// Thin parts several metrics share: menu panels, menu-bar margins and progress chunks; the
// splitter, the menu-bar panel and tool-bar item spacing; menu-bar item spacing, the header
// margin and the tool-bar separator.
inline constexpr int panelWidth = 2;
inline constexpr int hairline = 1;
inline constexpr int itemSpacing = 3;
inline constexpr int dockFrameWidthPlain = 1;
// The slider's groove is this much thicker than its handle on each side.
inline constexpr int sliderGrooveMargin = 1;
inline constexpr int mdiFrameWidth = 4;
inline constexpr int windowLayoutMargin = 11;   // plain
inline constexpr int widgetLayoutMargin = 9;    // plain

// Content heights: push buttons, combo boxes and spin boxes share one odd height, so that their
// arrows and text centre on a whole pixel.
inline constexpr int pushButtonHeight = 18;
inline constexpr int pushButtonMinWidth = 50;
inline constexpr int pushButtonPadding = 10;
inline constexpr int pushButtonEdgeTight = 1;
inline constexpr int comboBoxHeight = 19;
inline constexpr int comboArrowWidth = 19;
inline constexpr int spinButtonWidth = 18;
inline constexpr int progressBarThickness = 18;
inline constexpr int busyBlockWidth = 82;

// Menu items: text and icon padding, the check column, and how much narrower the icon column
// of an icon menu is than its widest icon; a shortcut's gap and the text's distance from the
// column.
inline constexpr int menuItemTextPadding = 6;
inline constexpr int menuItemIconPadding = 2;
inline constexpr int menuCheckColumn = 14;
inline constexpr int iconMenuColumnTrim = 4;
inline constexpr int menuShortcutGap = 12;
inline constexpr int menuTextGap = 6;
// Menu-bar items: this much around the text, twice over across and once up and down.
inline constexpr int menuBarItemPadding = 3;

// The custom metrics (PM_CustomBase + n) of the kit's widgets outside the child programs, by
// n: their designed sizes. Metrics 4 to 7 are customModeMargin or 0 by their option's mode,
// metrics 22 and 23 are 20 and 21 scaled a second time: their entries are unused.
inline constexpr int customModeMargin = 1;
inline constexpr std::array<int, 28> customMetricSizes = {
    0,  20, 0,  0,  0,  0,  0,  0,  2,  1,  2,  1,  65, 65,
    35, 36, 133, 12, 16, 50, 71, 64, 0, 0, 54, 22, 20, busyBlockWidth};

// The skins' designed sizes: what the metrics answer when a skin image cannot be loaded.
inline constexpr int indicatorSize = 12;
inline constexpr int sizeGripWidth = 15;
inline constexpr int sizeGripHeight = 21;
// The size grip image carries 5 rows of shadow above the grip itself.
inline constexpr int sizeGripShadowRows = 5;

} // namespace Pelqa::Style::Metrics
