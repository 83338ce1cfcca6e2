// Draws the product's icon (a sheet of paper with pencil strokes):
//   pelqa_draw_appicon DIR                        the application icon files
//                                                 "GrafelVideo_<N>x<N>.png" (resources/appicon)
//   pelqa_draw_appicon --plugin-icon NAME DIR     the OpenFX plug-in icon, NAME.png (128 pixels)
//                                                 and NAME.svg, NAME being the plug-in identifier
//                                                 (resources/pluginicon)
// The files in resources/ were made with it; run it again after changing the drawing.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// One hatched stroke across the sheet in unit coordinates (0..1).
QPainterPath strokePath(double y0, double bend)
{
    QPainterPath path(QPointF(0.2, y0));
    path.cubicTo(QPointF(0.4, y0 - bend), QPointF(0.6, y0 + bend), QPointF(0.8, y0 - 0.05));
    return path;
}

// The icon on a square of n by n units of the painter's device.
void paintIcon(QPainter& p, int n)
{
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
}

QImage drawIcon(int n)
{
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintIcon(p, n);
    p.end();
    return image;
}

bool writeSvgIcon(const QString& path, int n)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(n, n));
    svg.setViewBox(QRect(0, 0, n, n));
    svg.setTitle(QStringLiteral("Grafel Video"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    paintIcon(p, n);
    return p.end();
}

bool written(bool ok, const QString& path)
{
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--plugin-icon")) {
        constexpr int kPluginIconSize = 128;
        const QDir out(args[2]);
        const QString png = out.filePath(args[1] + QStringLiteral(".png"));
        const QString svg = out.filePath(args[1] + QStringLiteral(".svg"));
        return written(drawIcon(kPluginIconSize).save(png), png) && written(writeSvgIcon(svg, kPluginIconSize), svg)
                   ? 0
                   : 1;
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: %s <output directory>\n       %s --plugin-icon <name> <output directory>\n",
                     argv[0], argv[0]);
        return 1;
    }
    const QDir out(args[0]);
    for (int n : {16, 24, 32, 48, 64, 96, 128}) {
        const QString path = out.filePath(QStringLiteral("GrafelVideo_%1x%1.png").arg(n));
        if (!written(drawIcon(n).save(path), path))
            return 1;
    }
    return 0;
}
