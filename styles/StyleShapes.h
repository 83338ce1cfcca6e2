#pragma once
// Drawing variants chosen per widget by its "pelqaShape" property and its boolean flags (set by setupStyledButton or
// by the code that builds a window). Shapes are exact, case-sensitive texts.

#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <string_view>

namespace Pelqa::Style {

enum class Shape {
    None, ToolType, ToolButton, AboutButton, PushLeft, PushRight, PushWrapText, TopBar, ToolBar,
    RoundedBox, RoundedFill, RoundedFillBack, ScrollMini, ScrollMidi, ScrollOver, BorderOver,
    BorderNone, IconMenu, SpinBoxDownArrow, RectangularPushButton
};

inline constexpr std::array<std::string_view, 20> shapeNames = {
    "None", "ToolType", "ToolButton", "AboutButton", "PushLeft", "PushRight", "PushWrapText",
    "TopBar", "ToolBar", "RoundedBox", "RoundedFill", "RoundedFillBack", "ScrollMini",
    "ScrollMidi", "ScrollOver", "BorderOver", "BorderNone", "IconMenu", "SpinBoxDownArrow",
    "RectangularPushButton"};

inline constexpr const char* shapeProperty = "pelqaShape";

// The widget's shape text; empty for no widget or no shape.
inline QString widgetShape(const QWidget* widget)
{
    return widget ? widget->property(shapeProperty).toString() : QString();
}

inline bool hasShape(const QWidget* widget, Shape shape)
{
    const std::string_view name = shapeNames[static_cast<size_t>(shape)];
    return widgetShape(widget) == QLatin1String(name.data(), static_cast<int>(name.size()));
}

// A boolean property the code that builds a window sets on a widget ("noDownBorder",
// "RectangularPushButton", ...): false for no widget or no property. parentFlag reads the
// widget's parent.
inline bool widgetFlag(const QWidget* widget, const char* name)
{
    return widget && widget->property(name).toBool();
}

inline bool parentFlag(const QWidget* widget, const char* name)
{
    return widget && widgetFlag(widget->parentWidget(), name);
}

} // namespace Pelqa::Style
