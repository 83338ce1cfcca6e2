#include "tools/picturefiles/PictureApplication.h"

#include "appkit/FontConfiguration.h"
#include "tools/commandline/ExitStatus.h"
#include "tools/picturefiles/Refusal.h"
#include "tools/picturefiles/UnfinishedFiles.h"

#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace Pelqa::PictureFiles {

namespace {

char kPlatformOption[] = "-platform";
char kOffscreen[] = "offscreen";

// The tool's one application, while its main holds it.
PictureApplication* g_application = nullptr;

// While the application starts: whom a failed start is told about, and the messages held back
// until it stands.
struct Start {
    std::string tool;
    std::string path;
    QtMessageHandler outer = nullptr;
    std::vector<std::pair<QtMsgType, QString>> held;
};
Start* g_start = nullptr;

void pass(QtMessageHandler outer, QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (outer)
        outer(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Qt looks for a desktop session's runtime folder while it picks the platform, and warns when
// none is set (a service, a container, a login without one); the offscreen platform uses none,
// so that warning is no news for the tool's user. A platform that cannot start is told by a
// warning and then a fatal message, after which Qt aborts: the tool ends in its place with one
// line that names the picture and the warning's reason, and the status of a refused picture.
// Every other message is passed on once the application stands.
void whileStarting(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (type != QtFatalMsg) {
        g_start->held.emplace_back(type, message);
        return;
    }
    QString reason = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const auto& [heldType, text] : g_start->held)
        if (heldType == QtWarningMsg && text.contains(QLatin1String("platform plugin")))
            reason = text.trimmed();
    std::fprintf(stderr, "%s: cannot read the picture %s: it is an SVG document, whose text is drawn with fonts, "
                         "and Qt's offscreen platform cannot start (%s)\n",
                 g_start->tool.c_str(), g_start->path.c_str(), qPrintable(reason));
    std::fflush(stderr);
    // No exit handler runs after Qt's fatal message: what the tool made for its outputs so far
    // (a sequence's folder, made for the frames checked before this one) is removed here.
    removeUnfinishedFiles();
    ::_exit(ToolCommandLine::kRefused);
}

} // namespace

PictureApplication::PictureApplication(const char* programName, std::string toolName)
    : argv_{const_cast<char*>(programName), kPlatformOption, kOffscreen, nullptr},
      toolName_(std::move(toolName)),
      mainThread_(std::this_thread::get_id())
{
    g_application = this;
}

PictureApplication::~PictureApplication()
{
    app_.reset();
    g_application = nullptr;
}

void PictureApplication::start(const std::string& path)
{
    if (std::this_thread::get_id() != mainThread_)
        cannotRead(path, "it is an SVG document, whose text is drawn with fonts, and the fonts are only "
                         "started on the tool's main thread");
    // Read as the application closes, and by the first text drawn: a file that never ends would
    // hold the tool for good.
    if (const std::string problem = fontConfigurationProblem(); !problem.empty())
        cannotRead(path, "it is an SVG document, whose text is drawn with fonts, and " + problem);
    Start start{toolName_, path, nullptr, {}};
    g_start = &start;
    start.outer = qInstallMessageHandler(whileStarting);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    qInstallMessageHandler(start.outer);
    g_start = nullptr;
    for (const auto& [type, message] : start.held)
        pass(start.outer, type, QMessageLogContext(), message);
}

void needFonts(const std::string& path)
{
    if (!g_application || qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    g_application->start(path);
}

} // namespace Pelqa::PictureFiles
