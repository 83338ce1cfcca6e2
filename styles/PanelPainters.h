#pragma once
// The kit's shared painters: the rounded shaded panel, the soft drop shadow and the lightened
// skin image. Any style of the kit may call them; they paint what they are told. GUI thread
// only (QPixmapCache).

#include <QRect>
#include <QString>

class QBrush;
class QPainter;
class QPalette;

namespace Pelqa::Style {

// A framed panel with rounded corners of `radius`: plain (QFrame::Plain, a Midlight outline)
// or shaded (QFrame::Raised, QFrame::Sunken: light and dark edges, blended across the two
// corners where they meet), filled with `fill` when given. Radius 0 is Qt's qDrawShadePanel or
// qDrawPlainRect. On a high-density device the lines are drawn in device pixels. An empty
// rectangle draws nothing; a negative width, height or line width draws nothing and warns
// "qDrawStylePanel: Invalid parameters".
void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow,
                     int lineWidth, const QBrush* fill, double radius);

// A soft black shadow to the right of and below `rect`: `size` pixels wide beyond the right
// and bottom edges, overlapping the rectangle by `overlap` pixels at its three outer corners,
// starting at `opacity` and fading to nothing. Nothing for a size plus overlap of 0 or less, or
// a negative size or overlap.
void drawDropShadow(QPainter* painter, const QRect& rect, int size, int overlap, double opacity);

// The skin image at `path` (rendered at the interface scale), every colour lightened by
// `factor` percent (QColor::lighter; 100 draws it unchanged), centred on (cx, cy). The
// lightened image is cached per path and factor; nothing is drawn for a file that does not load.
void drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx, double cy);

} // namespace Pelqa::Style
