#include "styles/PixmapLoading.h"

#include "styles/UIScale.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace Pelqa::Style {

namespace {

bool isValidSize(const QSize& size)
{
    return size.width() > 0 && size.height() > 0;
}

} // namespace

QPixmap loadScaledPixmap(const QString& file, const QSize& size, double scale)
{
    QPixmap pixmap(file);
    if (pixmap.isNull())
        return pixmap;
    if (isValidSize(size)) {
        // The asked size counts at scale 1.0 too: a 24 x 24 icon from a 48 x 48 file is 24 x 24.
        const QSize target(int(size.width() * scale), int(size.height() * scale));
        if (target == pixmap.size())
            return pixmap;
        return pixmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (scale == 1.0)
        return pixmap;
    return pixmap.scaledToHeight(int(pixmap.height() * scale), Qt::SmoothTransformation);
}

QPixmap renderSvgPixmap(QSvgRenderer& renderer, const QSize& size, double scale)
{
    const QSize base = isValidSize(size) ? size : renderer.defaultSize();
    QImage image(int(base.width() * scale), int(base.height() * scale), QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    return QPixmap::fromImage(image);
}

QPixmap fadedPixmap(const QPixmap& pixmap, double opacity)
{
    QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QPixmap();
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, pixmap);
    }
    return QPixmap::fromImage(image);
}

bool loadPixmapFile(QPixmap& target, const QString& file, bool /*flag*/)
{
    const double scale = currentUIScale();
    // By suffix: a directory or base name that merely contains "svg" is still a raster file.
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer;
        if (!renderer.load(file))
            return false;
        target = renderSvgPixmap(renderer, QSize(), scale);
    } else {
        target = loadScaledPixmap(file, QSize(), scale);
    }
    return !target.isNull();
}

} // namespace Pelqa::Style
