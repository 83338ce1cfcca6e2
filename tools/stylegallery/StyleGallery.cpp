// Renders the About box and a gallery of the widgets a style of the kit draws to PNG files, one
// pair per interface scale, for review (usage() below says how). Scales above what the screen can
// show are capped by the style, and the file is named after the scale actually used.
//
// Without a display (an ssh session, a build machine) it draws offscreen, as the child programs
// do, rather than let Qt abort; the offscreen platform's 800 x 600 screen caps every scale at
// 1.0, which the program says on standard error. The command line is checked before anything is
// started or written: --help and a refused command line leave no file behind.

#include "appkit/Logger.h"
#include "appkit/PelqaApplication.h"
#include "child/DisplayPlatform.h"
#include "child/VideoAbout0.h"
#include "styles/UIScale.h"
#include "tools/stylegallery/GalleryWidgets.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Pelqa::Gallery::buildGallery;

// Exit statuses, as the other tools give them: 1 both for a command line that cannot be used and
// for a picture that could not be written.
constexpr int kDone = 0;
constexpr int kRefused = 1;

// "PelqaStyle, ModernStyle or ModernGray".
std::string styleNames()
{
    QStringList names = Pelqa::Gallery::galleryStyles();
    const QString last = names.takeLast();
    return (names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last).toStdString();
}

struct Options {
    QString out = QStringLiteral(".");
    QStringList scales{QStringLiteral("1.0"), QStringLiteral("1.5"), QStringLiteral("2.0")};
    QString style = QStringLiteral("PelqaStyle");
    bool help = false;
};

std::string usage()
{
    return "usage: pelqa_stylegallery [--out DIR] [--scales 1.0,1.5,2.0] [--style NAME]\n"
           "Draws the About box and a gallery of the widgets a style of the kit draws, at each\n"
           "interface scale, to DIR/about-SCALE.png and DIR/gallery-SCALE.png (for another style\n"
           "than PelqaStyle the names start with the style's name in lower case and a '-':\n"
           "modernstyle-gallery-1.0.png); its log, stylegallery.log, goes beside them.\n"
           "  --out DIR          the folder for the pictures and the log, made when missing\n"
           "                     (default: the current folder)\n"
           "  --scales LIST      interface scales separated by commas (default 1.0,1.5,2.0); a\n"
           "                     scale the screen cannot show is drawn at the largest it can\n"
           "  --style NAME       " +
        styleNames() +
        " (default PelqaStyle)\n"
        "  -h, --help         print this and exit\n\n"
        "Without a display it draws offscreen, on an 800 x 600 screen that shows no scale\n"
        "above 1.0. For larger scales give it a large screen under Xvfb:\n"
        "  QT_QPA_PLATFORM=xcb xvfb-run -a -s \"-screen 0 3840x2160x24\" pelqa_stylegallery --out DIR\n\n"
        "Exit status: 0 every picture written; 1 the command line refused, or a picture not written.\n";
}

bool parse(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg != "--out" && arg != "--scales" && arg != "--style") {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
        if (i + 1 == argc) {
            error = arg + " needs a value";
            return false;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (arg == "--out")
            o.out = value;
        else if (arg == "--scales")
            o.scales = value.split(QLatin1Char(','));
        else
            o.style = value;
    }
    if (o.help)
        return true;
    if (!Pelqa::Gallery::galleryStyles().contains(o.style)) {
        error = "unknown style \"" + o.style.toStdString() + "\": the gallery draws " + styleNames();
        return false;
    }
    if (o.out.isEmpty()) {
        error = "--out needs a folder";
        return false;
    }
    for (const QString& text : o.scales) {
        bool number = false;
        const double scale = text.toDouble(&number);
        if (!number || !std::isfinite(scale) || scale <= 0) {
            error = "--scales takes numbers above 0 separated by commas, not \"" + text.toStdString() + "\"";
            return false;
        }
    }
    return true;
}

// Qt aborts when its display platform cannot start; a machine without a display draws
// offscreen instead, the way the child programs choose. Returns why it draws offscreen when it
// chose to, else "" (a display answers, or the user named a platform in QT_QPA_PLATFORM).
std::string choosePlatform()
{
    const bool named = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const std::string note = Pelqa::Child::chooseQtPlatform();
    if (named || qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    return note.empty() ? "no display (DISPLAY and WAYLAND_DISPLAY are unset): drawing offscreen" : note;
}

// One line on what offscreen drawing cannot show: the larger scales. At 1.0 the offscreen
// pictures are those of an X screen, fonts included (one font configuration serves both
// platforms), but for the focus frame of its always active window (styles/README.md).
void reportOffscreen(const std::string& reason)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    const double largest = Pelqa::Style::screenUIScale();
    std::fprintf(stderr,
                 "pelqa_stylegallery: %s, whose %dx%d screen shows no scale above %.1f (larger ones are "
                 "drawn at %.1f; fonts as on a screen): run it under Xvfb for them (see --help)\n",
                 reason.c_str(), size.width(), size.height(), largest, largest);
}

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

// A developer's tool keeps its log beside its pictures ("stylegallery.log" in the output folder),
// out of the user's own application log and out of the folder it was started in. Started before
// the application object, as the child program does, so that the object's first messages
// already follow the log's rules.
void setUpLog(const QString& out)
{
    Pelqa::setLogFilePath(QDir(out).filePath(QStringLiteral("stylegallery.log")).toUtf8().constData());
    Pelqa::initLogger();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "pelqa_stylegallery: %s\n(pelqa_stylegallery --help tells more)\n",
                     error.c_str());
        return kRefused;
    }
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return kDone;
    }
    if (!QDir().mkpath(options.out)) {
        std::fprintf(stderr, "pelqa_stylegallery: cannot make the folder %s\n", qUtf8Printable(options.out));
        return kRefused;
    }
    const std::string offscreen = choosePlatform();
    setUpLog(options.out);
    // The program's own application object, so that the About box shows its languages. It gets
    // no arguments: the command line is the tool's own, and Qt would read "--style NAME" as a
    // name for its own style factory.
    Pelqa::PelqaApplication::setTranslationPrefix(QStringLiteral("grafel_for_ae"));
    int appArgc = 1;
    Pelqa::PelqaApplication app(appArgc, argv);
    if (!offscreen.empty())
        reportOffscreen(offscreen);
    const QString prefix =
        options.style == QLatin1String("PelqaStyle") ? QString() : options.style.toLower() + QLatin1Char('-');

    bool ok = true;
    for (const QString& text : options.scales) {
        const double asked = text.toDouble();
        Pelqa::Style::applyUIScale(Pelqa::Style::createStyle(options.style), asked);
        const double used = Pelqa::Style::currentUIScale();
        if (used != asked)
            std::printf("scale %s capped to %.2f by the screen\n", qUtf8Printable(text), used);
        const QString suffix = QString::number(used, 'f', 1);
        {
            Pelqa::Child::VideoAbout0 about;
            ok =
                render(about, QDir(options.out).filePath(prefix + QStringLiteral("about-%1.png").arg(suffix)),
                       false) &&
                ok;
        }
        const std::unique_ptr<QWidget> gallery = buildGallery();
        ok =
            render(*gallery,
                   QDir(options.out).filePath(prefix + QStringLiteral("gallery-%1.png").arg(suffix)), true) &&
            ok;
    }
    return ok ? kDone : kRefused;
}
