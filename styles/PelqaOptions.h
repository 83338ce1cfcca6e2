#pragma once
// Style options PelqaStyle reads for its custom elements. No window of the child programs
// sends them; they exist for widgets that want a custom element's variant.

#include <QStyleOption>

namespace Pelqa::Style {

// Complex option carrying the mode of the custom metrics PM_CustomBase + 4 to + 7: mode 1 asks
// for the one-pixel inner variant. Recognised by its type; any other complex option counts as
// mode 0.
struct StyleOptionMode : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x50, Version = 1 };
    StyleOptionMode() : QStyleOptionComplex(Version, Type) {}
    qint32 mode = 0;
};

} // namespace Pelqa::Style
