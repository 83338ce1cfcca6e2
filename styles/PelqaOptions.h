#pragma once
// Style options the kit's styles read for their custom elements (PE_CustomBase + n, CE_CustomBase + n,
// CC_CustomBase + n and the custom metrics). No window of the child programs sends them; they
// exist for widgets that draw one of those elements. Each type is recognised by its own type
// value; the style draws nothing for a custom element given any other option. Each has its own
// copy constructor: Qt's option copy constructors give a copy the base's type, and such a copy
// would no longer be recognised.

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QPen>
#include <QPixmap>
#include <QPolygon>
#include <QRect>
#include <QStyleOption>

namespace Pelqa::Style {

// Custom metrics PM_CustomBase + 4 to + 7: mode 1 asks for the one-pixel inner variant. Any
// other complex option counts as mode 0.
struct StyleOptionMode : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x50, Version = 1 };
    StyleOptionMode() : QStyleOptionComplex(Version, Type) {}
    StyleOptionMode(const StyleOptionMode& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionMode& operator=(const StyleOptionMode&) = default;
    qint32 mode = 0;
};

// PE_CustomBase + 5: a tool button's arrow, a polygon in the option's coordinates.
struct StyleOptionArrowButton : QStyleOption {
    enum { Type = SO_CustomBase + 0x51, Version = 1 };
    StyleOptionArrowButton() : QStyleOption(Version, Type) {}
    StyleOptionArrowButton(const StyleOptionArrowButton& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionArrowButton& operator=(const StyleOptionArrowButton&) = default;
    QPolygon arrow;
};

// PE_CustomBase + 6: a floating dock's background, `frameSize` large, in the colours of
// `framePalette` (the dock's own, not the option's).
struct StyleOptionFloatingFrame : QStyleOption {
    enum { Type = SO_CustomBase + 0x58, Version = 1 };
    StyleOptionFloatingFrame() : QStyleOption(Version, Type) {}
    StyleOptionFloatingFrame(const StyleOptionFloatingFrame& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionFloatingFrame& operator=(const StyleOptionFloatingFrame&) = default;
    QSize frameSize;
    QPalette framePalette;
};

// CE_CustomBase + 1: a tool-bar area, with a handle when `handle` is set.
struct StyleOptionToolBarArea : QStyleOption {
    enum { Type = SO_CustomBase + 0x52, Version = 1 };
    StyleOptionToolBarArea() : QStyleOption(Version, Type) {}
    StyleOptionToolBarArea(const StyleOptionToolBarArea& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionToolBarArea& operator=(const StyleOptionToolBarArea&) = default;
    bool handle = false;
};

// CE_CustomBase + 3: a colour swatch. `swatch` is where the colour goes (the option rectangle
// when empty); `pattern` replaces the colour when not null. `rounded` is the outlined variant
// (ModernStyle: not filled); `focused` adds a dashed frame in `focusPen`, dash offset included.
struct StyleOptionSwatch : QStyleOption {
    enum { Type = SO_CustomBase + 0x53, Version = 1 };
    StyleOptionSwatch() : QStyleOption(Version, Type) {}
    StyleOptionSwatch(const StyleOptionSwatch& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionSwatch& operator=(const StyleOptionSwatch&) = default;
    QRect swatch;
    QColor colour;
    QPixmap pattern;
    QPen focusPen{Qt::black, 1, Qt::DashLine};
    bool rounded = false;
    bool focused = false;
};

// CE_CustomBase + 4: a flat tab button: `selected` is the current one, `hovered` the one marked
// with a dashed outline.
struct StyleOptionTabButton : QStyleOption {
    enum { Type = SO_CustomBase + 0x54, Version = 1 };
    StyleOptionTabButton() : QStyleOption(Version, Type) {}
    StyleOptionTabButton(const StyleOptionTabButton& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionTabButton& operator=(const StyleOptionTabButton&) = default;
    QString text;
    QFont font;
    bool selected = false;
    bool hovered = false;
};

// CE_CustomBase + 5: a colour-palette cell, rounded when frameWidth > 0 and radius > 0.
struct StyleOptionPaletteCell : QStyleOption {
    enum { Type = SO_CustomBase + 0x55, Version = 1 };
    StyleOptionPaletteCell() : QStyleOption(Version, Type) {}
    StyleOptionPaletteCell(const StyleOptionPaletteCell& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionPaletteCell& operator=(const StyleOptionPaletteCell&) = default;
    QColor colour;
    int frameWidth = 0;
    double radius = 0;
};

// CE_CustomBase + 6: a rounded outline.
struct StyleOptionRoundedFrame : QStyleOption {
    enum { Type = SO_CustomBase + 0x56, Version = 1 };
    StyleOptionRoundedFrame() : QStyleOption(Version, Type) {}
    StyleOptionRoundedFrame(const StyleOptionRoundedFrame& other) : QStyleOption(Version, Type) { *this = other; }
    StyleOptionRoundedFrame& operator=(const StyleOptionRoundedFrame&) = default;
    double penWidth = 1;
    double radius = 4;
};

// CC_CustomBase + 2: an icon button.
struct StyleOptionIconButton : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 1, Version = 1 };
    StyleOptionIconButton() : QStyleOptionComplex(Version, Type) {}
    StyleOptionIconButton(const StyleOptionIconButton& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionIconButton& operator=(const StyleOptionIconButton&) = default;
    QIcon icon;
    bool selected = false; // drawn in the Selected mode
    bool on = false;       // the icon's On state
};

// CC_CustomBase + 3: the dock layout's items, per dock area: geometry and contents margins.
struct StyleOptionDockLayout : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x53, Version = 1 };
    StyleOptionDockLayout() : QStyleOptionComplex(Version, Type) {}
    StyleOptionDockLayout(const StyleOptionDockLayout& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionDockLayout& operator=(const StyleOptionDockLayout&) = default;
    struct Item {
        QRect geometry;
        QMargins margins;
    };
    QList<Item> areas[4];
};

// CC_CustomBase + 4: the edges of a dock area.
struct StyleOptionDockArea : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x54, Version = 1 };
    StyleOptionDockArea() : QStyleOptionComplex(Version, Type) {}
    StyleOptionDockArea(const StyleOptionDockArea& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionDockArea& operator=(const StyleOptionDockArea&) = default;
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
    QMargins margins;
    QRect underlined; // ModernStyle: an area with a line along its bottom, when valid
};

// CC_CustomBase + 6: a dock title.
struct StyleOptionDockTitle : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x56, Version = 1 };
    StyleOptionDockTitle() : QStyleOptionComplex(Version, Type) {}
    StyleOptionDockTitle(const StyleOptionDockTitle& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionDockTitle& operator=(const StyleOptionDockTitle&) = default;
    QColor colour;   // the title's fill; invalid: the window colour
    QString title;
    bool active = false;
    bool noBottomLine = false;
    // ModernStyle: the title's height (the option's height when 0), corners stepped by a pixel
    // at the top, and a bottom line only when asked for (and not suppressed).
    int titleHeight = 0;
    bool steppedCorners = false;
    bool bottomLine = false;
};

// CC_CustomBase + 7 and + 8: a colour pair. `brush` fills the background swatch, `foreground`
// the foreground swatch (ModernStyle).
struct StyleOptionBrush : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x57, Version = 1 };
    StyleOptionBrush() : QStyleOptionComplex(Version, Type) {}
    StyleOptionBrush(const StyleOptionBrush& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionBrush& operator=(const StyleOptionBrush&) = default;
    QBrush brush;
    QColor foreground;
};

// CC_CustomBase + 9: a colour slider; position from 0 (left) to 1 (right).
struct StyleOptionColorSlider : QStyleOptionComplex {
    enum { Type = SO_ComplexCustomBase + 0x59, Version = 1 };
    StyleOptionColorSlider() : QStyleOptionComplex(Version, Type) {}
    StyleOptionColorSlider(const StyleOptionColorSlider& other) : QStyleOptionComplex(Version, Type) { *this = other; }
    StyleOptionColorSlider& operator=(const StyleOptionColorSlider&) = default;
    QBrush brush;
    int margin = 0;
    double position = 0;
};

// A slider that carries its own groove brush (a solid transparent brush: the style's own). Its
// type is the slider's, so every slider geometry applies; the version tells it apart, as no
// QStyleOptionSlider of Qt 5 is of version 2 (and a copy made through Qt's own slider option
// is of version 1 again).
struct StyleOptionSliderGroove : QStyleOptionSlider {
    enum { Type = SO_Slider, Version = 2 };
    StyleOptionSliderGroove() { version = Version; }
    StyleOptionSliderGroove(const StyleOptionSliderGroove& other) : QStyleOptionSlider() { *this = other; }
    StyleOptionSliderGroove& operator=(const StyleOptionSliderGroove& other)
    {
        QStyleOptionSlider::operator=(other);
        groove = other.groove;
        version = Version;
        return *this;
    }
    QBrush groove{Qt::transparent}; // solid transparent: the style's own colours
};
static_assert(int(QStyleOptionSlider::Version) < int(StyleOptionSliderGroove::Version),
              "a Qt slider option of version 2 would be taken for the kit's groove record");

// The option as T when its type is T's, else null.
template <typename T>
const T* customOption(const QStyleOption* option)
{
    return option && option->type == T::Type && option->version >= T::Version ? static_cast<const T*>(option)
                                                                               : nullptr;
}

} // namespace Pelqa::Style
