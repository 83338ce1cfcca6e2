#pragma once
// Loading skin and icon images at the interface scale. GUI thread only (QPixmap).

#include <QPixmap>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace Pelqa::Style {

// A raster file scaled by scale: to size × scale when size is valid (aspect ratio ignored),
// else to the file's height × scale keeping the aspect ratio. A file that does not load gives
// a null pixmap.
QPixmap loadScaledPixmap(const QString& file, const QSize& size, double scale);

// The SVG rendered at size × scale (or its default size × scale when size is invalid) on a
// transparent background.
QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double scale);

// The pixmap drawn at the given opacity on a transparent background.
QPixmap fadedPixmap(const QPixmap& pixmap, double opacity);

// Loads a skin file at the interface scale: an ".svg" file (by its suffix) through the SVG
// renderer, anything else as a raster image. On an SVG that fails to load target is left as
// it is. Returns whether target holds an image.
bool loadPixmapFile(QPixmap& target, const QString& file, bool flag = false);

} // namespace Pelqa::Style
