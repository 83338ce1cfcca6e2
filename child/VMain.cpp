#include "child/VMain.h"

#include "appkit/FontConfiguration.h"
#include "appkit/Logger.h"
#include "appkit/PelqaApplication.h"
#include "appkit/SystemInfo.h"
#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/ProcessProbes.h"
#include "channel/RpcLog.h"
#include "child/DialogRequest.h"
#include "child/Dispatcher.h"
#include "child/DisplayPlatform.h"
#include "child/RenderThreads.h"
#include "child/Reply.h"
#include "child/VideoAbout0.h"
#include "engines/common/TimingLine.h"
#include "styles/UIScale.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace Pelqa::Child {

using Pelqa::VRPC::rpcLog;
using Pelqa::VRPC::rpcTrace;

namespace {

constexpr auto loopPeriod = std::chrono::milliseconds(20);
// How long teardown waits for renders still in progress. Their replies are no longer wanted
// (the channel is down), so this only bounds how long a dying child keeps the machine busy.
// Tests shorten it with PELQA_CHILD_DRAIN_MS.
std::chrono::milliseconds renderDrainLimit()
{
    const char* value = std::getenv("PELQA_CHILD_DRAIN_MS");
    const int ms = value != nullptr ? std::atoi(value) : 0;
    return std::chrono::milliseconds(ms > 0 ? ms : 10000);
}
// How often an open About box checks that its master is still there.
constexpr int masterCheckMs = 200;

bool masterGone()
{
    if (Pelqa::VRPC::shutdownRequested())
        return true;
    // Pid 0 means no master is known yet; that is not a dead one. Asked on the GUI thread only.
    static Pelqa::VRPC::ProcessWatch master;
    return master.gone(Pelqa::VRPC::watchedPid());
}

bool openChannel(const std::string& baseName)
{
    try {
        std::lock_guard lock(Pelqa::VRPC::brokerMutex());
        Pelqa::VRPC::createBroker(baseName, Pelqa::VRPC::Slave, &vrpc_dispatcher);
        return true;
    } catch (const std::exception& e) {
        rpcLog("[VMain] cannot open the channel \"%s\": %s\n", baseName.c_str(), e.what());
        qCritical("Cannot open the channel \"%s\": %s", baseName.c_str(), e.what());
        return false;
    }
}

void runMainLoop()
{
    while (!Pelqa::VRPC::shutdownRequested()) {
        if (masterGone()) {
            rpcTrace("[VMain] master process %llu is gone\n",
                     static_cast<unsigned long long>(Pelqa::VRPC::watchedPid()));
            break;
        }
        serveDialogRequest();
        std::this_thread::sleep_for(loopPeriod);
    }
}

// Order matters: the receiver must be stopped first, since it is what raises dialog requests
// and starts render threads; then nothing may be left waiting, and the broker may only go once
// no render thread can still reach it.
void closeChannel()
{
    {
        std::lock_guard gate(dispatchGate());
        if (auto broker = Pelqa::VRPC::getBroker())
            broker->shutdown();
    }

    if (const size_t cancelled = dialogRequest().cancel())
        rpcTrace("[VMain] %zu About box request(s) cancelled\n", cancelled);

    if (!renderThreads().waitAll(renderDrainLimit())) {
        rpcLog("[VMain] %d render thread(s) still running, leaving without them\n",
               renderThreads().running());
        // Process exit would destroy what those threads still use; end without running
        // static destructors instead.
        rpcTrace("[VMain] Finish\n");
        std::_Exit(0);
    }

    std::lock_guard lock(Pelqa::VRPC::brokerMutex());
    Pelqa::VRPC::destroyBroker();
}

// The reason, on standard error (the host's, where its user sees it), for a font configuration
// that cannot be read; the exit status tells the plug-in.
bool fontConfigurationReadable(const char* program)
{
    const std::string problem = Pelqa::fontConfigurationProblem();
    if (problem.empty())
        return true;
    std::fprintf(stderr, "%s: cannot start: %s\n", program, problem.c_str());
    rpcLog("[VMain] cannot start: %s\n", problem.c_str());
    return false;
}

} // namespace

void createApplication()
{
    if (QCoreApplication::instance())
        return;
    Pelqa::initLogger();
    Pelqa::PelqaApplication::setTranslationPrefix(QStringLiteral("grafel_for_ae"));
    // Qt keeps references to both for the life of the application object. The argument
    // vector holds one dummy entry because Qt requires argc > 0.
    static int argc = 1;
    static char dummy[] = "dummy";
    static char* argv[] = {dummy, nullptr};
    new Pelqa::PelqaApplication(argc, argv);
    QCoreApplication::processEvents();
    Pelqa::Style::applyUIScaleSetting(Pelqa::Style::createStyle(QStringLiteral("PelqaStyle")));
}

void destroyApplication()
{
    delete QCoreApplication::instance();
}

void showAboutBox(bool watchMaster)
{
    const char* autoClose = std::getenv("PELQA_ABOUT_AUTOCLOSE_MS");
    // On the offscreen platform (render nodes, no display) nobody can see or close the box:
    // waiting for it would block the host's thread that pressed the button for good.
    if (!autoClose && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        rpcTrace("[VMain] No display: About box skipped\n");
        return;
    }
    auto dialog = std::make_unique<VideoAbout0>(nullptr);
    // The box's button opens this page: a plug-in bundle shipped without it leaves the button
    // leading nowhere, which the log then says.
    const QByteArray page = dialog->productPageUrl().toLocalFile().toUtf8();
    if (QFileInfo::exists(QString::fromUtf8(page)))
        rpcTrace("[VMain] About box, product page: %s\n", page.constData());
    else
        rpcLog("[VMain] About box, product page missing: %s\n", page.constData());

    QTimer masterCheck;
    if (watchMaster) {
        QObject::connect(&masterCheck, &QTimer::timeout, dialog.get(), [&dialog] {
            if (masterGone())
                dialog->done(QDialog::Rejected);
        });
        masterCheck.start(masterCheckMs);
    }
    // Unattended runs (tests) have nobody to press the close button.
    if (autoClose) {
        const int delay = std::atoi(autoClose);
        if (delay > 0)
            QTimer::singleShot(delay, dialog.get(), [&dialog] { dialog->done(QDialog::Accepted); });
    }

    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->exec();
}

void serveDialogRequest()
{
    const std::vector<uint64_t> waiters = dialogRequest().serve([] { showAboutBox(true); });
    for (const uint64_t waiter : waiters) {
        try {
            sendReply(Pelqa::VRPC::S2M_Ok, waiter, nullptr, 0);
        } catch (const std::exception& e) {
            rpcLog("[VMain] cannot answer M2S_DoDialog: %s\n", e.what());
        }
    }
}

int VMain(int argc, char** argv)
{
    // The program inherits its host's limit on the size of the files it writes (its logs, its
    // settings): a write past it is to fail with EFBIG, not end the drawing with SIGXFSZ. This is
    // the child's own process; the host's disposition stays as it is.
    std::signal(SIGXFSZ, SIG_IGN);
    // Its standard error is the host's, which may be a pipe whose reader has gone (a host started
    // from a shell pipeline that ended, a logger that quit). A log line written there is to be
    // lost with EPIPE, not end the child before the frame it is drawing is sent back. Its channel
    // to the plug-in is shared memory, not a pipe, so the signal tells it nothing it needs.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const std::string platformNote = chooseQtPlatform();
        const char* program = argc > 0 ? argv[0] : "child program";
        if (argc < 4) {
            if (!fontConfigurationReadable(program))
                return kExitFontConfiguration;
            PlatformStartGuard guard;
            createApplication();
            showAboutBox(false);
            destroyApplication();
            return 1;
        }
        const std::string baseName = argv[1];
        Pelqa::VRPC::setThunkLogPath(argv[2]);
        Pelqa::setLogFilePath(argv[3]);
        Pelqa::initLogger();
        // The engines' per-frame timing lines belong in the application log, which the engines
        // cannot reach themselves (they have no Qt). Their own switch selected them: the log's
        // rules, which keep only critical lines by default, are not asked again.
        Pelqa::setTimingSink([](const char* line) {
            Pelqa::writeSelectedLine(QtDebugMsg, "default", QString::fromUtf8(line));
        });

        rpcTrace("System info:\n\t%s\n", Pelqa::systemInfoText().c_str());
        rpcTrace("[VMain] Start\n");
        if (!platformNote.empty()) {
            rpcLog("[VMain] %s\n", platformNote.c_str());
            qCWarning(Pelqa::lcKernel, "%s", platformNote.c_str());
        }
        if (!fontConfigurationReadable(program))
            return kExitFontConfiguration;
        {
            PlatformStartGuard guard;
            createApplication();
        }

        if (!openChannel(baseName)) {
            destroyApplication();
            return 2;
        }
        qCInfo(Pelqa::lcKernel, "Child program serving the channel \"%s\"", baseName.c_str());
        runMainLoop();
        closeChannel();
        destroyApplication();
        qCInfo(Pelqa::lcKernel, "Child program finished");
        rpcTrace("[VMain] Finish\n");
        return masterBrokeProtocol() ? kExitProtocolError : 0;
    } catch (const std::exception& e) {
        rpcLog("[VMain] failed: %s\n", e.what());
    } catch (...) {
        rpcLog("[VMain] failed\n");
    }
    return 2;
}

} // namespace Pelqa::Child
