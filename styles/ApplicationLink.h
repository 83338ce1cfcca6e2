#pragma once
// What the style code needs from the application object, in one place: the stored interface
// scale and the announcement of a newly applied scale.

namespace Pelqa::Style {

// The user setting "UIScale" as a number; fallback when it is absent. A value that is no
// number reads as 0, which callers take as "use the default".
double storedUIScale(double fallback);

// Tells the application object the scale now in force and that the style changed.
void announceStyleScale(double scale);

} // namespace Pelqa::Style
