#pragma once
// The fake-disabled look: a widget that takes no input but is drawn as if it were enabled.
// Marked widgets carry the property "FakeDisabled"; the palettes the code installs are marked
// "FakePalette" so that unmarking puts back exactly those. GUI thread only.

class QPalette;
class QWidget;

namespace Pelqa::Style {

// mode +1 marks the widget, -1 unmarks it; marking a marked widget (or unmarking an unmarked
// one) does nothing. With recursive set, the palette change reaches the children too.
void setFakeDisabled(QWidget* widget, int mode, bool recursive);

// True when the widget or an ancestor up to its window is marked and no explicitly disabled
// widget on that walk is unmarked.
bool isFakeDisabled(const QWidget* widget);

void applyFakePalette(QWidget* widget, const QPalette& palette, bool recursive);
void restoreFakePalette(QWidget* widget, bool recursive);

} // namespace Pelqa::Style
