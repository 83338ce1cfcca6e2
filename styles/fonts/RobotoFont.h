#pragma once
// The kit's text face, Roboto: the installed family when there is one, else the regular face
// compiled into the kit's resources (":/fonts/Roboto-Regular.ttf", registered by the application
// object), else the family that stands in for "Verdana". GUI thread only (font database).

#include <QFont>

namespace Pelqa::GUI {

// A font of that family at the default size and weight. The family is decided on the first
// call that does not find it installed, and at most one font is added per process.
QFont getRobotoFont();

} // namespace Pelqa::GUI
