// Draws the application icon files "GrafelVideo_<N>x<N>.png" (a sheet of paper with pencil
// strokes) into the directory given as the only argument. The files in resources/appicon were
// made with it; run it again after changing the drawing.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>

namespace {

// One hatched stroke across the sheet in unit coordinates (0..1).
QPainterPath strokePath(double y0, double bend)
{
    QPainterPath path(QPointF(0.2, y0));
    path.cubicTo(QPointF(0.4, y0 - bend), QPointF(0.6, y0 + bend), QPointF(0.8, y0 - 0.05));
    return path;
}

QImage drawIcon(int n)
{
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(n, n);

    // Paper: a rounded sheet with a thin frame, so the icon reads on dark and light panels.
    p.setPen(QPen(QColor(5, 64, 69), 0.04));
    p.setBrush(QColor(250, 247, 238));
    p.drawRoundedRect(QRectF(0.06, 0.06, 0.88, 0.88), 0.14, 0.14);

    // Graphite strokes, heavier at small sizes so that they survive down to 16 pixels.
    const double weight = n <= 24 ? 0.075 : 0.045;
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(60, 60, 66, 230 - 40 * i), weight * (1.0 - 0.2 * i), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(strokePath(0.36 + 0.17 * i, 0.12 - 0.03 * i));
    }
    // The pencil that drew them, in the maker's red, its tip at the end of the last stroke.
    p.translate(0.76, 0.64);
    p.rotate(-50);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(204, 51, 51));
    p.drawRect(QRectF(0.1, -0.06, 0.3, 0.12));
    p.setBrush(QColor(241, 215, 168));
    p.drawPolygon(QPolygonF({QPointF(0.1, -0.06), QPointF(0.1, 0.06), QPointF(0.0, 0.0)}));
    p.setBrush(QColor(60, 60, 66));
    p.drawPolygon(QPolygonF({QPointF(0.035, -0.021), QPointF(0.035, 0.021), QPointF(0.0, 0.0)}));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int n : {16, 24, 32, 48, 64, 96, 128}) {
        const QString path = out.filePath(QStringLiteral("GrafelVideo_%1x%1.png").arg(n));
        if (!drawIcon(n).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
