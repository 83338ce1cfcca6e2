#include "tools/picturefiles/PictureApplication.h"

#include <QtGlobal>

#include <cstdio>

namespace Pelqa::PictureFiles {

namespace {

char kPlatformOption[] = "-platform";
char kOffscreen[] = "offscreen";

QtMessageHandler g_outer = nullptr;

// Qt looks for a desktop session's runtime folder while it picks the platform, and warns when
// none is set (a service, a container, a login without one); the offscreen platform uses none,
// so that warning is no news for the tool's user. Every other message passes.
void quietStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (g_outer)
        g_outer(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The count of the application's arguments, with the start's messages filtered until the
// application stands.
int& whileStarting(int& argc)
{
    g_outer = qInstallMessageHandler(quietStart);
    return argc;
}

} // namespace

PictureApplication::PictureApplication(const char* programName)
    : argv_{const_cast<char*>(programName), kPlatformOption, kOffscreen, nullptr},
      app_(whileStarting(argc_), argv_)
{
    qInstallMessageHandler(g_outer);
}

} // namespace Pelqa::PictureFiles
