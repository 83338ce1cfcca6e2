#pragma once
// The docking kit's flag types: what kind of dock is being dragged, where it may land, and
// what a registered dock takes.

#include <QFlags>
#include <QMetaType>

namespace Pelqa::GUI {

enum DockTypeFlag {
    NoDockType = 0x0,
    LineDockType = 0x1,     // a line of panel groups along a window's side
    FloatingDockType = 0x2, // a line of panel groups in a window of its own
    GroupDockType = 0x4,    // a tabbed group of panels
};
Q_DECLARE_FLAGS(fDockType, DockTypeFlag)

enum DockAreaFlag {
    NoDockArea = 0x0,
    LeftDockArea = 0x1,
    RightDockArea = 0x2,
    TopDockArea = 0x4,
    BottomDockArea = 0x8,
    CenterDockArea = 0x10, // into a group, as further tabs
    AllDockAreas = 0x1f,
};
Q_DECLARE_FLAGS(fDockArea, DockAreaFlag)

// What a registered dock takes: the kinds of dragged docks and the areas it stands for.
struct PDockOptions {
    fDockType acceptedTypes = FloatingDockType;
    fDockArea areas = AllDockAreas;
};

} // namespace Pelqa::GUI

Q_DECLARE_OPERATORS_FOR_FLAGS(Pelqa::GUI::fDockType)
Q_DECLARE_OPERATORS_FOR_FLAGS(Pelqa::GUI::fDockArea)
Q_DECLARE_METATYPE(Pelqa::GUI::fDockType)
Q_DECLARE_METATYPE(Pelqa::GUI::fDockArea)
