// Prints how long each style of the kit takes to paint the whole widget gallery (every kind of
// widget in three looks), per interface scale:
//
//   pelqa_stylegallery_bench [--styles PelqaStyle,ModernStyle,ModernGray] [--scales 1.0,2.0] [--rounds 20]
//
// Scales the screen cannot show are capped (run under Xvfb with a large screen for 2.0). Wall
// time and the process's CPU time per paint are both printed: on a shared machine the CPU
// figure is the steadier one.

#include "styles/UIScale.h"
#include "tools/stylegallery/GalleryWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStyle>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList styles = Pelqa::Gallery::galleryStyles();
    QStringList scales{QStringLiteral("1.0"), QStringLiteral("2.0")};
    int rounds = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--styles"))
            styles = args[i + 1].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--scales"))
            scales = args[i + 1].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    }
    for (const QString& style : styles) {
        for (const QString& text : scales) {
            Pelqa::Style::applyUIScale(Pelqa::Style::createStyle(style), text.toDouble());
            const double used = Pelqa::Style::currentUIScale();
            const auto gallery = Pelqa::Gallery::buildGallery();
            gallery->show();
            Pelqa::Gallery::fitToSizeHint(*gallery);
            QApplication::processEvents();
            QPixmap target(gallery->size());
            gallery->render(&target); // first paint fills the pixmap caches
            QElapsedTimer clock;
            const double cpuStart = cpuSeconds();
            clock.start();
            for (int i = 0; i < rounds; ++i)
                gallery->render(&target);
            const double ms = clock.nsecsElapsed() / 1e6 / rounds;
            const double cpuMs = (cpuSeconds() - cpuStart) * 1e3 / rounds;
            std::printf("%-12s scale %.2f: gallery %dx%d (%d widgets) painted in %.2f ms (%.2f ms CPU)\n",
                        qUtf8Printable(QApplication::style()->objectName()), used, gallery->width(), gallery->height(),
                        static_cast<int>(gallery->findChildren<QWidget*>().size()), ms, cpuMs);
        }
    }
    return 0;
}
