// Renders the About box and a gallery of the widgets a style of the kit draws to PNG files, one
// pair per interface scale, for review:
//
//   pelqa_stylegallery [--out DIR] [--scales 1.0,1.5,2.0] [--style PelqaStyle]
//
// writes DIR/about-<scale>.png and DIR/gallery-<scale>.png (for another style than PelqaStyle
// the names start with the style's name in lower case and a '-': modernstyle-gallery-1.0.png). Scales above what the screen can
// show are capped by the style (the offscreen platform's 800 x 600 screen caps everything at
// 1.0), so run it on a large screen, for example: xvfb-run -a -s "-screen 0 3840x2160x24" ...
// A capped scale is reported and the file is named after the scale actually used. Exit status
// 0 when every file was written.

#include "appkit/Logger.h"
#include "appkit/PelqaApplication.h"
#include "child/VideoAbout0.h"
#include "styles/UIScale.h"
#include "tools/stylegallery/GalleryWidgets.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>

namespace {

using Pelqa::Gallery::buildGallery;

// Windows without a size of their own (the gallery) take the size their layout asks for; the
// About box keeps the size it gives itself.
bool render(QWidget& widget, const QString& path, bool fitToContents)
{
    widget.show();
    if (fitToContents)
        Pelqa::Gallery::fitToSizeHint(widget);
    QApplication::processEvents();
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qUtf8Printable(path), widget.width(), widget.height());
    return true;
}

// The style's name, taken out of the arguments before QApplication sees them: it would read
// "--style NAME" as a name for its own style factory.
QString takeStyleArgument(int& argc, char** argv)
{
    QString name = QStringLiteral("PelqaStyle");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--style") != 0)
            continue;
        name = QString::fromLocal8Bit(argv[i + 1]);
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    return name;
}

// A developer's tool keeps its log beside its pictures ("stylegallery.log" in the --out folder),
// out of the user's own application log. Started before the application object, as the child
// program does, so that the object's first messages already follow the log's rules.
void setUpLog(int argc, char** argv)
{
    QString out = QStringLiteral(".");
    for (int i = 1; i + 1 < argc; i += 2)
        if (qstrcmp(argv[i], "--out") == 0)
            out = QString::fromLocal8Bit(argv[i + 1]);
    QDir().mkpath(out);
    Pelqa::setLogFilePath(QDir(out).filePath(QStringLiteral("stylegallery.log")).toUtf8().constData());
    Pelqa::initLogger();
}

} // namespace

int main(int argc, char** argv)
{
    const QString styleName = takeStyleArgument(argc, argv);
    setUpLog(argc, argv);
    // The program's own application object, so that the About box shows its languages.
    Pelqa::PelqaApplication::setTranslationPrefix(QStringLiteral("grafel_for_ae"));
    Pelqa::PelqaApplication app(argc, argv);
    QString out = QStringLiteral(".");
    QStringList scales{QStringLiteral("1.0"), QStringLiteral("1.5"), QStringLiteral("2.0")};
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--scales"))
            scales = args[i + 1].split(QLatin1Char(','));
    }
    const QString prefix = styleName == QLatin1String("PelqaStyle") ? QString() : styleName.toLower() + QLatin1Char('-');
    QDir().mkpath(out);

    bool ok = true;
    for (const QString& text : scales) {
        const double asked = text.toDouble();
        Pelqa::Style::applyUIScale(Pelqa::Style::createStyle(styleName), asked);
        const double used = Pelqa::Style::currentUIScale();
        if (used != asked)
            std::printf("scale %s capped to %.2f by the screen\n", qUtf8Printable(text), used);
        const QString suffix = QString::number(used, 'f', 1);
        {
            Pelqa::Child::VideoAbout0 about;
            ok = render(about, QDir(out).filePath(prefix + QStringLiteral("about-%1.png").arg(suffix)), false) && ok;
        }
        const std::unique_ptr<QWidget> gallery = buildGallery();
        ok = render(*gallery, QDir(out).filePath(prefix + QStringLiteral("gallery-%1.png").arg(suffix)), true) && ok;
    }
    return ok ? 0 : 1;
}
