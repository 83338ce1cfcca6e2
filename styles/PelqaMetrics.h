#pragma once
// PelqaStyle's designed sizes, in unscaled pixels (metrics multiply them by the interface scale
// unless a name says "plain"). The skin images are drawn for these sizes too.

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

// The skins' designed sizes: what the metrics answer when a skin image cannot be loaded.
inline constexpr int indicatorSize = 12;
inline constexpr int sizeGripWidth = 15;
inline constexpr int sizeGripHeight = 21;
// The size grip image carries 5 rows of shadow above the grip itself.
inline constexpr int sizeGripShadowRows = 5;

} // namespace Pelqa::Style::Metrics
