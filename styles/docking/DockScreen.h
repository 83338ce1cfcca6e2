#pragma once
// The screen area a docking window or pop-up may use at a point.

#include <QPoint>
#include <QRect>

class QWidget;

namespace Pelqa::GUI {

// The available geometry of the screen at globalPos; where no screen is (a point off every
// screen), that of the widget's window's screen, else of the primary screen; an invalid
// rectangle when the application has no screen at all.
QRect availableScreenArea(const QPoint& globalPos, const QWidget* widget);

// rect moved (and, when larger, shrunk) so that it lies inside area; rect itself when area is
// invalid.
QRect fitInto(const QRect& rect, const QRect& area);

} // namespace Pelqa::GUI
