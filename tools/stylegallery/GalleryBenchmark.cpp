// Prints how long PelqaStyle takes to paint the whole widget gallery (every kind of widget in
// three looks), per interface scale:
//
//   pelqa_stylegallery_bench [--scales 1.0,2.0] [--rounds 20]
//
// Scales the screen cannot show are capped (run under Xvfb with a large screen for 2.0).

#include "styles/UIScale.h"
#include "tools/stylegallery/GalleryWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList scales{QStringLiteral("1.0"), QStringLiteral("2.0")};
    int rounds = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--scales"))
            scales = args[i + 1].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    }
    for (const QString& text : scales) {
        Pelqa::Style::applyUIScale(Pelqa::Style::createStyle(QStringLiteral("PelqaStyle")), text.toDouble());
        const double used = Pelqa::Style::currentUIScale();
        const auto gallery = Pelqa::Gallery::buildGallery();
        gallery->show();
        gallery->adjustSize();
        QApplication::processEvents();
        QPixmap target(gallery->size());
        gallery->render(&target); // first paint fills the pixmap caches
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < rounds; ++i)
            gallery->render(&target);
        const double ms = clock.nsecsElapsed() / 1e6 / rounds;
        std::printf("scale %.2f: gallery %dx%d (%d widgets) painted in %.2f ms\n", used, gallery->width(),
                    gallery->height(), static_cast<int>(gallery->findChildren<QWidget*>().size()), ms);
    }
    return 0;
}
