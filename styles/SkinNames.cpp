#include "styles/SkinNames.h"

namespace Pelqa::Style {

// Partial before on, sunken before hovered: a pressed box shows pressed even under the mouse.
const char* checkBoxSkin(QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    const bool on = state & QStyle::State_On;
    if (state & QStyle::State_NoChange) {
        if (!enabled) return "skin/checkbox-partial-disabled.svg";
        if (state & QStyle::State_Sunken) return "skin/checkbox-partial-clicked.svg";
        if (state & QStyle::State_MouseOver) return "skin/checkbox-partial-hovered.svg";
        return "skin/checkbox-partial.svg";
    }
    if (!enabled) return on ? "skin/checkbox-checked-disabled.svg" : "skin/checkbox-normal-disabled.svg";
    if (state & QStyle::State_Sunken) return on ? "skin/checkbox-checked-clicked.svg" : "skin/checkbox-normal-clicked.svg";
    if (state & QStyle::State_MouseOver) return on ? "skin/checkbox-checked-hovered.svg" : "skin/checkbox-normal-hovered.svg";
    return on ? "skin/checkbox-checked.svg" : "skin/checkbox-normal.svg";
}

const char* radioButtonSkin(QStyle::State state)
{
    const bool on = state & QStyle::State_On;
    if (!(state & QStyle::State_Enabled)) return on ? "skin/radiobutton-checked-disabled.svg" : "skin/radiobutton-normal-disabled.svg";
    if (state & QStyle::State_Sunken) return on ? "skin/radiobutton-checked-clicked.svg" : "skin/radiobutton-normal-clicked.svg";
    if (state & QStyle::State_MouseOver) return on ? "skin/radiobutton-checked-hovered.svg" : "skin/radiobutton-normal-hovered.svg";
    return on ? "skin/radiobutton-checked.svg" : "skin/radiobutton-normal.svg";
}

} // namespace Pelqa::Style
