/*
 * Paints the kit's shared decorations with QPainter. qDrawStylePanel hands radius 0 to Qt's flat
 * drawers. Otherwise it draws an antialiased rounded frame, switching to device units on scaled
 * devices; drawShadedEdges supplies the raised or sunken two-colour edge. drawDropShadow builds a
 * shadow from three radial corner gradients and two linear edge gradients. drawLightenedPixmap
 * keeps each loaded skin image in QPixmapCache under its path, and each lightened copy under a key
 * suffixed with the factor.
 */
#include "styles/PanelPainters.h"

#include "styles/PixmapLoading.h"

#include <QFrame>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace Pelqa::Style {
namespace {

// The device's pixels per logical pixel; 1 for a device that reports none that makes sense.
double deviceRatio(const QPaintDevice& device)
{
    const double ratio = device.devicePixelRatioF();
    // A device reporting zero, a negative value or NaN would otherwise scale the drawing to
    // nothing or to garbage, so 1 is used instead.
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

void drawShadedEdges(QPainter* painter, const QRectF& r, const QColor& topLeft, const QColor& bottomRight,
                     double width, double radius)
{
    // The straight lines stop k pixels short of each corner, where the quarter arcs of diameter d
    // take over. With radius 4, the lines stop 4 pixels in and each arc sits in an 8 × 8 box.
    const int k = static_cast<int>(radius);
    const double d = 2 * radius;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    painter->setPen(QPen(topLeft, width));
    painter->drawLine(QPointF(x + k, y), QPointF(x + w - k, y));
    painter->drawLine(QPointF(x, y + k), QPointF(x, y + h - k));
    // Angles are in sixteenths of a degree: starting at 90° and sweeping 90° counterclockwise
    // draws the top-left quarter.
    painter->drawArc(QRectF(x, y, d, d), 90 * 16, 90 * 16);
    painter->setPen(QPen(bottomRight, width));
    painter->drawLine(QPointF(x + k, y + h), QPointF(x + w - k, y + h));
    painter->drawLine(QPointF(x + w, y + k), QPointF(x + w, y + h - k));
    // This sweep runs from −90° (bottom) to 0° (right), which is the bottom-right quarter.
    painter->drawArc(QRectF(x + w - d, y + h - d, d, d), -90 * 16, 90 * 16);
    // The two corners where light meets dark blend from one to the other.
    auto blend = [&](QPointF from, QPointF to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, topLeft);
        gradient.setColorAt(1, bottomRight);
        return QPen(QBrush(gradient), width);
    };
    // The gradient runs from the end of the top line to the start of the right line, so the
    // top-right arc turns from the light colour into the dark one.
    painter->setPen(blend(QPointF(x + w - k, y), QPointF(x + w, y + k)));
    painter->drawArc(QRectF(x + w - d, y, d, d), 0, 90 * 16);
    painter->setPen(blend(QPointF(x, y + h - k), QPointF(x + k, y + h)));
    painter->drawArc(QRectF(x, y + h - d, d, d), 180 * 16, 90 * 16);
}

} // namespace

void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow,
                     int lineWidth, const QBrush* fill, double radius)
{
    // Zero width or height returns before the negative check, so an empty rectangle draws nothing
    // without a warning.
    if (!painter || rect.width() == 0 || rect.height() == 0)
        return;
    if (rect.width() < 0 || rect.height() < 0 || lineWidth < 0) {
        qWarning("qDrawStylePanel: Invalid parameters");
        return;
    }
    if (!painter->device())
        return;
    // This is an exact comparison: any nonzero radius, even 0.1, takes the rounded path.
    if (radius == 0) {
        if (shadow == QFrame::Plain)
            qDrawPlainRect(painter, rect, palette.color(QPalette::Midlight), lineWidth, fill);
        else
            qDrawShadePanel(painter, rect, palette, shadow == QFrame::Sunken, lineWidth, fill);
        return;
    }

    QRect r = rect;
    double lw = lineWidth;
    const double ratio = deviceRatio(*painter->device());
    const bool deviceScale = !qFuzzyCompare(ratio, 1.0);
    // Example at ratio 2: rect (10,10,100,20) with line width 1 becomes (20,20,200,40) with line
    // width 2 and double radius, drawn under a 0.5 scale.
    if (deviceScale) {
        // Lines land on whole device pixels: draw in device units.
        painter->save();
        painter->scale(1 / ratio, 1 / ratio);
        // The width is rounded to whole device pixels: at ratio 1.5, a line width of 1 becomes 2.
        lw = qRound(ratio * lineWidth);
        r = QRect(qRound(ratio * r.x()), qRound(ratio * r.y()), qRound(ratio * r.width()), qRound(ratio * r.height()));
        radius *= ratio;
    }

    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The path is inset by half the line width because the stroke is centred on it. With r
    // (20,20,200,40) and lw 2, inner is (21,21,198,38), and the stroke stays inside r.
    const QRectF inner(r.x() + lw / 2, r.y() + lw / 2, r.width() - lw, r.height() - lw);
    painter->setBrush(fill ? *fill : QBrush(Qt::NoBrush));
    if (shadow == QFrame::Plain) {
        painter->setPen(QPen(palette.color(QPalette::Midlight), lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawRoundedRect(inner, radius, radius);
    } else {
        const bool sunken = shadow == QFrame::Sunken;
        const QColor topLeft = palette.color(sunken ? QPalette::Dark : QPalette::Light);
        const QColor bottomRight = palette.color(sunken ? QPalette::Light : QPalette::Dark);
        // The fill is drawn first without a pen, so the two-colour edges drawn next lie on top of
        // it.
        if (fill) {
            painter->setPen(Qt::NoPen);
            painter->drawRoundedRect(inner, radius, radius);
            painter->setBrush(Qt::NoBrush);
        }
        drawShadedEdges(painter, inner, topLeft, bottomRight, lw, radius);
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
    painter->setPen(pen);
    painter->setBrush(brush);
    if (deviceScale)
        painter->restore();
}

void drawDropShadow(QPainter* painter, const QRect& r, int a, int b, double opacity)
{
    if (!painter || a < 0 || b < 0 || a + b <= 0)
        return;
    // Opacity outside 0 to 1 is clamped: 1.5 draws like 1.
    const double alpha = std::clamp(opacity, 0.0, 1.0);
    auto black = [alpha](double share) {
        QColor c(Qt::black);
        c.setAlphaF(alpha * share);
        return c;
    };
    const QColor c0 = black(1.0), c1 = black(0.9), c2 = black(0.1), c3 = black(0.0);
    const int s = a + b;
    // t is the share of each corner gradient's radius that stays fully opaque. Example: a 6, b 2
    // gives s 8 and t 0.25; the stops fall at 0 and 0.25 (full), 0.4 (90 %), 0.85 (10 %) and 1
    // (clear).
    const double t = double(b) / s;
    auto corner = [&](QPoint topLeft, QPoint centre) {
        QRadialGradient gradient(centre, s, centre);
        gradient.setColorAt(0, c0);
        gradient.setColorAt(t, c0);
        gradient.setColorAt(t + 0.2 * (1 - t), c1);
        gradient.setColorAt(t + 0.8 * (1 - t), c2);
        gradient.setColorAt(1, c3);
        painter->fillRect(QRect(topLeft, QSize(s, s)), gradient);
    };
    auto edge = [&](const QRect& area, QPoint from, QPoint to) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, c0);
        gradient.setColorAt(0.2, c1);
        gradient.setColorAt(0.8, c2);
        gradient.setColorAt(1, c3);
        painter->fillRect(area, gradient);
    };
    // The shadow starts k pixels in from the top-right and bottom-left ends. With a 6, k is 5, so
    // it begins 5 pixels below the top edge.
    const int k = a / 2 + 2;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // The gradient centre is placed at the corner of the s × s square nearest the rectangle, so
    // each corner fades outward: here up and to the right, next down-right, then down-left.
    corner(QPoint(x2 + 1 - b, y1 + k), QPoint(x2 + 1 - b, y1 + k + s - 1));
    corner(QPoint(x2 + 1 - b, y2 + 1 - b), QPoint(x2 + 1 - b, y2 + 1 - b));
    corner(QPoint(x1 + k, y2 + 1 - b), QPoint(x1 + k + s - 1, y2 + 1 - b));
    // The edges fill the gaps between the corner squares. Their gradients start at the rectangle's
    // border and span the a pixels outside it.
    edge(QRect(QPoint(x1 + k + s, y2 + 1), QPoint(x2 - b, y2 + a + 1)), QPoint(x1 + k + s, y2 + 1),
         QPoint(x1 + k + s, y2 + a + 1));
    edge(QRect(QPoint(x2 + 1, y1 + k + s), QPoint(x2 + a + 1, y2 - b)), QPoint(x2 + 1, y1 + k + s),
         QPoint(x2 + a + 1, y1 + k + s));
}

void drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx, double cy)
{
    if (!painter)
        return;
    // Factor 100 shares the plain image's cache entry; any other factor is cached under the path
    // plus "#lighter" and the factor, e.g. "#lighter120".
    const QString key = factor == 100 ? path : path + QStringLiteral("#lighter%1").arg(factor);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // The plain image is cached under its path, so another factor reuses it without reading
        // the file again.
        if (!QPixmapCache::find(path, &pixmap)) {
            // A failed or null load draws nothing and caches nothing, so the next call tries the
            // file again.
            if (!loadPixmapFile(pixmap, path) || pixmap.isNull())
                return;
            QPixmapCache::insert(path, pixmap);
        }
        if (factor != 100) {
            // Channels are changed on straight (not premultiplied) colours, so a half-covered
            // edge pixel is lightened like a solid one.
            QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // QColor::fromRgb ignores the alpha of the pixel, so alpha is put back from
                    // the original. Example: grey 100 at factor 120 becomes 120, with its alpha
                    // kept.
                    const QColor lighter = QColor::fromRgb(line[x]).lighter(factor);
                    line[x] = qRgba(lighter.red(), lighter.green(), lighter.blue(), qAlpha(line[x]));
                }
            }
            pixmap = QPixmap::fromImage(image);
            QPixmapCache::insert(key, pixmap);
        }
    }
    // The pixmap is centred by subtracting half its size: a 20-pixel-wide image at cx 50 is drawn
    // from x 40.
    painter->drawPixmap(qRound(cx - pixmap.width() / 2.0), qRound(cy - pixmap.height() / 2.0), pixmap);
}

} // namespace Pelqa::Style
