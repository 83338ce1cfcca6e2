#pragma once
// Small picture helpers the style tests share.

#include <QImage>
#include <QRect>

#include <functional>

namespace Pelqa::Style {

// A transparent picture to draw into.
inline QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Bounding box of the pixels that pass the test.
inline QRect boundsWhere(const QImage& image, const std::function<bool(QRgb)>& test)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Bounding box of the pixels that are not transparent.
inline QRect paintedBounds(const QImage& image)
{
    return boundsWhere(image, [](QRgb p) { return qAlpha(p) != 0; });
}

} // namespace Pelqa::Style
