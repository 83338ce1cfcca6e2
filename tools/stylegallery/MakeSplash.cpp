// Makes the About box artwork from a drawing: crops a horizontal band of the asked height
// ratio around a centre line and scales it to the artwork size.
//
//   pelqa_make_splash <drawing.png> <out.png> [centre-y as a fraction of the height, 0.4]
//
// The committed artwork (resources/about/Resources/product_splash.png) is chelsea.png drawn
// by the Artistic engine (scripts/demo.sh testdata/chelsea.png drawn.png), centre 0.38.

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <drawing.png> <out.png> [centre-y fraction]\n", argv[0]);
        return 2;
    }
    const QImage drawing(QString::fromLocal8Bit(argv[1]));
    if (drawing.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const double centre = argc > 3 ? std::atof(argv[3]) : 0.4;
    const QSize artwork(545, 185);
    const int bandHeight = std::min(drawing.height(), drawing.width() * artwork.height() / artwork.width());
    const int top = std::clamp(int(drawing.height() * centre) - bandHeight / 2, 0, drawing.height() - bandHeight);
    const QImage band = drawing.copy(0, top, drawing.width(), bandHeight)
                            .scaled(artwork, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    if (!band.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
