#pragma once
// Small picture helpers the style tests share.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdlib>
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

// Whether two pixels differ by more than a rounding step in any channel.
inline bool farApart(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
           || std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2;
}

// Whether a frame drawn over r shows on each of its four sides: along the middle half of every
// side, a pixel within the side's outer band (its line may sit a little inside) differs from
// the frame's inside. A line drawn past the rectangle (where a widget clips it) does not count.
inline QStringList openSides(const QImage& image, const QRect& r, int band)
{
    const QRgb inside = image.pixel(r.center());
    // Each side: where it starts, the step along it, the step inwards.
    const struct {
        const char* name;
        QPoint start, along, inwards;
        int length;
    } sides[] = {{"left", r.topLeft(), {0, 1}, {1, 0}, r.height()},
                 {"top", r.topLeft(), {1, 0}, {0, 1}, r.width()},
                 {"right", r.topRight(), {0, 1}, {-1, 0}, r.height()},
                 {"bottom", r.bottomLeft(), {1, 0}, {0, -1}, r.width()}};
    QStringList open;
    for (const auto& side : sides) {
        for (int i = side.length / 4; i < side.length - side.length / 4; ++i) {
            bool shown = false;
            for (int depth = 0; depth < band && !shown; ++depth)
                shown = farApart(image.pixel(side.start + side.along * i + side.inwards * depth), inside);
            if (!shown) {
                open << QString::fromLatin1(side.name);
                break;
            }
        }
    }
    return open;
}

} // namespace Pelqa::Style
