// ofx-render: draws pictures through an OpenFX plug-in with the test host.

#include "tools/commandline/ExitStatus.h"
#include "tools/commandline/ParamLines.h"
#include "tools/commandline/ParamLookup.h"
#include "tools/commandline/WriteLimits.h"
#include "tools/ofxhost/TestHost.h"
#include "tools/ofxhost/render/OfxParams.h"
#include "tools/ofxhost/render/RenderOptions.h"
#include "tools/ofxhost/render/SequenceRenderer.h"
#include "tools/picturefiles/PictureApplication.h"
#include "tools/picturefiles/UnfinishedFiles.h"

#include <iostream>

using namespace Pelqa::OfxTestHost;
using namespace Pelqa::ToolCommandLine;

namespace {

// Many sample pictures carry an sRGB profile that libpng flags on every read; the warning says
// nothing about the rendering, so it is kept out of the progress output.
void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("libpng warning: iCCP")))
        return;
    std::cerr << text.toStdString() << "\n";
}

bool ok(OfxStatus s)
{
    return s == kOfxStatOK || s == kOfxStatReplyDefault;
}

// Loads, describes and instantiates the plug-in, applies the edits, then lists or renders.
int drive(Host& host, const RenderOptions& options)
{
    Bundle bundle(host, options.bundle);
    Plugin* plugin = nullptr;
    if (options.pluginId.empty()) {
        if (bundle.pluginCount() == 0) {
            std::cerr << "ofx-render: the bundle holds no plug-in\n";
            return kRefused;
        }
        plugin = &bundle.plugin(0);
    } else if (!(plugin = bundle.find(options.pluginId))) {
        std::cerr << "ofx-render: the bundle holds no plug-in " << options.pluginId << "\n";
        return kRefused;
    }

    const auto step = [&](OfxStatus status, const std::string& what) {
        if (!ok(status))
            std::cerr << "ofx-render: " << what << " failed with status " << status << "\n";
        return ok(status);
    };
    if (!step(plugin->load(), "the load action") || !step(plugin->describe(), "the describe action") ||
        !step(plugin->describeInContext(kFilterContext), "the describe-in-context action"))
        return kFailed;
    OfxStatus status = kOfxStatOK;
    std::unique_ptr<Instance> instance = plugin->createInstance(kFilterContext, status);
    if (!step(status, "the create-instance action"))
        return kFailed;

    // Every edit is checked before the first reaches the plug-in.
    const std::vector<ToolParam> params = toolParams(*instance);
    std::vector<ParamChange> edits;
    for (const ParamEdit& e : options.edits) {
        std::string error;
        ParamChange& edit = edits.emplace_back();
        if (!findChange(params, e.preset, e.name, e.value, edit, error)) {
            std::cerr << "ofx-render: " << error << "\n";
            return kRefused;
        }
    }
    for (const ParamChange& e : edits) {
        try {
            if (!step(editParam(*instance, *e.param, e.value), "the edit of " + e.param->id))
                return kFailed;
        } catch (const std::invalid_argument& ex) {
            std::cerr << "ofx-render: " << ex.what() << "\n";
            return kRefused;
        }
    }

    if (options.list) {
        listParams(toolParams(*instance), std::cout);
        return kDone;
    }
    return renderFrames(*instance, options, std::cerr);
}

int run(const RenderOptions& options)
{
    HostOptions hostOptions;
    hostOptions.echo = options.verbose;
    hostOptions.notifyPluginEdits = options.notifyPluginEdits;
    Host host(hostOptions);
    int result = kRefused;
    try {
        result = drive(host, options);
    } catch (const std::exception& e) {
        // The bundle cannot be loaded, or the host found a fault it cannot go on from.
        std::cerr << "ofx-render: " << e.what() << "\n";
    }

    // What the plug-in told the user matters most when something failed; verbose runs have
    // printed everything already.
    if (!options.verbose)
        for (const PluginMessage& m : host.log().messages())
            if (m.type == "OfxMessageError" || m.type == "OfxMessageFatal" || m.type == "OfxMessageWarning")
                std::cerr << "ofx-render: the plug-in says (" << m.type.substr(10) << "): " << m.text << "\n";

    const size_t violations = host.log().violationCount();
    if (violations) {
        std::cerr << "ofx-render: the plug-in broke the OpenFX protocol " << violations << " time(s):\n"
                  << host.log().violationReport();
        if (options.strict && result == kDone)
            result = kViolations;
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // Its progress lines go to standard error in every run.
    meetWriteLimitsWithErrors(BrokenPipe::Fails);
    qInstallMessageHandler(qtMessages);
    std::vector<std::string> args(argv + 1, argv + argc);
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(args, options, error)) {
        std::cerr << "ofx-render: " << error << "\n(ofx-render --help tells more)\n";
        return kRefused;
    }
    if (options.help) {
        std::cout << renderUsage();
        return kDone;
    }
    // The command line is answered without it: an SVG document's text alone needs fonts.
    Pelqa::PictureFiles::PictureApplication app(argv[0], "ofx-render");
    // A picture half written when the tool is stopped is removed, not left beside its name.
    Pelqa::PictureFiles::removeUnfinishedFilesOnEnd();
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "ofx-render: " << e.what() << "\n";
        return kRefused;
    }
}
