#pragma once
// The check-box and radio-button skin images by state, for every style of the kit: names
// relative to the style's resource directory (loaded with PelqaStyle::loadPixmap).

#include <QStyle>

namespace Pelqa::Style {

const char* checkBoxSkin(QStyle::State state);
const char* radioButtonSkin(QStyle::State state);

} // namespace Pelqa::Style
