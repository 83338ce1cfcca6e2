#include "tools/picturefiles/DecoderReport.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace Pelqa::PictureFiles {

namespace {

thread_local DecoderReport* t_report = nullptr;
std::atomic<QtMessageHandler> g_previous{nullptr};

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && t_report && t_report->keep(message.toStdString()))
        return;
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, message);
    else // only while the handler is being installed
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// libjpeg's words for data that ran out: "Premature end of JPEG file" and "Corrupt JPEG data:
// premature end of data segment".
bool saysEndedEarly(std::string warning)
{
    std::transform(warning.begin(), warning.end(), warning.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return warning.find("premature end") != std::string::npos;
}

} // namespace

DecoderReport::DecoderReport() : outer_(t_report)
{
    // Installed once for the process and left in place: pictures are read on several threads at
    // once (ofx-render's frames), and a handler put back at the end of one read would lose the
    // warnings of another; outside a read it only passes messages on.
    static std::once_flag installed;
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(handleMessage); });
    t_report = this;
}

DecoderReport::~DecoderReport()
{
    t_report = outer_;
}

bool DecoderReport::keep(const std::string& warning)
{
    if (!saysEndedEarly(warning))
        return false;
    if (endedEarly_.empty())
        endedEarly_ = warning;
    return true;
}

} // namespace Pelqa::PictureFiles
