#pragma once
// Widget polish steps both style families take. GUI thread only.

class QAbstractButton;
class QWidget;

namespace Pelqa::Style {

class PelqaStyle;

// Widgets whose look follows the mouse (push buttons, combo and spin boxes, group boxes,
// splitter handles, tab and scroll bars, sliders, size grips, check and radio buttons, the dock
// handles). Tool buttons are not listed: they keep their hover tracking when unpolished.
bool tracksHover(const QWidget* widget);
bool inToolBar(const QWidget* widget);

// The "TopBar" shape: no margins or frame, the style's TopBarBackground behind white text.
void polishTopBar(QWidget* widget, const PelqaStyle& style);
// A button's "pelqaIcon" turned into its icon (when it has none); shaped buttons show the
// icon at its own size.
void polishButtonIcon(QAbstractButton* button);

} // namespace Pelqa::Style
