// ae-render: draws a picture through an After Effects effect bundle with the test host.
//
// The commands run in a host's order: global set-up, parameter set-up, the user's changes (one
// --preset or --set each, in order), render, global set-down. See usage() for the command line.

#include "tools/aehost/AeHost.h"
#include "tools/aehost/render/AeParams.h"
#include "tools/aehost/render/WorldImages.h"
#include "tools/commandline/ExitStatus.h"
#include "tools/commandline/ParamLines.h"
#include "tools/commandline/ParamLookup.h"
#include "tools/commandline/UsageText.h"
#include "tools/commandline/ValueCheck.h"
#include "tools/commandline/WriteLimits.h"
#include "tools/picturefiles/ImageStrips.h"
#include "tools/picturefiles/PictureApplication.h"
#include "tools/picturefiles/PictureFiles.h"
#include "tools/picturefiles/UnfinishedFiles.h"

#include <QImage>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace Pelqa::AeTestHost;
using namespace Pelqa::ToolCommandLine;

namespace {

struct Options {
    std::string bundle, input, output;
    bool deep = false;
    int downsample = 1;
    A_long time = 0;
    bool list = false;
    bool strict = false;
    bool help = false;
    // The same frame once more as a deep world, in the same session (so with the same child).
    std::string alsoDeep;
    // --preset NAME (first true) and --set ID=VALUE, in command-line order.
    struct Edit {
        bool preset;
        std::string key, value;
    };
    std::vector<Edit> edits;
};

std::string usage()
{
    return "usage: ae-render --bundle PATH.plugin --input PICTURE --output PICTURE [options]\n"
           "       ae-render --bundle PATH.plugin --list\n"
           "Draws a picture through an After Effects effect bundle as a host would.\n"
           "  --bundle PATH      the effect bundle (<PATH>/Contents/Linux-x86-64/<name>.so)\n"
           "  --input PICTURE    the picture to draw\n"
           "  --output PICTURE   the drawing; the suffix names its format\n"
           "  --list             list the parameters (after the changes given) and exit\n"
           "  --set ID=VALUE     change a parameter as a user would\n"
           "  --preset NAME      choose a preset as a user would\n"
           "  --depth 8|16       render an 8-bit or a deep world (channels 0..32768; default 8)\n"
           "  --downsample N     render the picture at 1/N size with that sampling announced (1 to 64)\n"
           "  --time T           the frame's time, a whole number (default 0)\n"
           "  --also-deep PICTURE  render the same frame once more as a deep world in the same session\n"
           "                     and write it there (with an 8-bit --depth)\n"
           "  --strict           fail when the plug-in broke the protocol\n"
           "  --help             print this and exit\n\n" +
        parameterHelp("the id, the number --list shows first", "") + "\n" +
        Pelqa::PictureFiles::formatsHelp() + "\n" + exitStatusHelp({kViolations});
}

int refuse(const std::string& why)
{
    std::cerr << "ae-render: " << why << "\n";
    return kRefused;
}

bool parse(int argc, char** argv, Options& o, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--list") {
            o.list = true;
            continue;
        }
        if (a == "--strict") {
            o.strict = true;
            continue;
        }
        if (a != "--bundle" && a != "--input" && a != "--output" && a != "--depth" && a != "--downsample" &&
            a != "--time" && a != "--also-deep" && a != "--set" && a != "--preset") {
            why = "unknown argument \"" + a + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            why = a + " needs a value";
            return false;
        }
        const std::string v = argv[++i];
        long number = 0;
        if (a == "--bundle") {
            o.bundle = v;
        } else if (a == "--input") {
            o.input = v;
        } else if (a == "--output") {
            o.output = v;
        } else if (a == "--depth") {
            if (v != "8" && v != "16") {
                why = "--depth takes 8 or 16, not \"" + v + "\"";
                return false;
            }
            o.deep = v == "16";
        } else if (a == "--downsample") {
            if (!parseWholeNumber(v, number) || number < 1 || number > 64) {
                why = "--downsample takes 1 to 64, not \"" + v + "\"";
                return false;
            }
            o.downsample = int(number);
        } else if (a == "--time") {
            if (!parseWholeNumber(v, number) || number < -2147483647L || number > 2147483647L) {
                why = "--time takes a whole number, not \"" + v + "\"";
                return false;
            }
            o.time = A_long(number);
        } else if (a == "--also-deep") {
            o.alsoDeep = v;
        } else if (a == "--preset") {
            o.edits.push_back({true, v, {}});
        } else {
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                why = "--set takes ID=VALUE, not \"" + v + "\"";
                return false;
            }
            o.edits.push_back({false, v.substr(0, eq), v.substr(eq + 1)});
        }
    }
    if (o.help)
        return true;
    if (o.bundle.empty())
        why = "--bundle is required";
    else if (!o.alsoDeep.empty() && o.deep)
        why = "--also-deep goes with an 8-bit render";
    else if (!o.list && (o.input.empty() || o.output.empty()))
        why = "--input and --output are required to render";
    return why.empty();
}

// One checked change: the record index and what to write into its value.
struct Change {
    int index;
    const ToolParam* param;
    Value value;
};

// The --preset and --set edits as changes, every one checked before the first is made.
bool checkEdits(const Options& o, const AeParams& params, std::vector<Change>& changes, std::string& error)
{
    for (const Options::Edit& e : o.edits) {
        ParamChange change;
        if (!findChange(params.params, e.preset, e.key, e.value, change, error))
            return false;
        changes.push_back({params.indexOf(*change.param), change.param, change.value});
    }
    return true;
}

int drive(AeHost& host, const Options& o)
{
    CommandResult r = host.globalSetup();
    if (r.err == PF_Err_NONE)
        r = host.paramsSetup();
    if (r.err != PF_Err_NONE) {
        std::fprintf(stderr, "ae-render: set-up failed (%d): %s\n", r.err, r.message.c_str());
        return kFailed;
    }
    // The ids as the plug-in declared them: later commands may reuse a record's id field.
    const std::vector<A_long> ids = declaredIds(host.params());
    const AeParams declared(host.params(), ids);
    std::vector<Change> changes;
    std::string error;
    if (!checkEdits(o, declared, changes, error))
        return refuse(error);
    for (const Change& c : changes) {
        r = host.userChange(c.index, [&](PF_ParamDef& d) { setValue(d, c.value); });
        if (r.err != PF_Err_NONE) {
            std::fprintf(stderr, "ae-render: the change of %s failed (%d): %s\n", nameOf(*c.param).c_str(),
                         r.err, r.message.c_str());
            return kFailed;
        }
    }
    if (o.list) {
        listParams(AeParams(host.params(), ids).params, std::cout);
        return kDone;
    }

    QImage image;
    try {
        image = Pelqa::PictureFiles::readPicture(o.input, Pelqa::PictureFiles::kLargestFramePixels);
        if (o.downsample > 1)
            image = Pelqa::PictureFiles::scaledTo(
                image, QSize(std::max(1, image.width() / o.downsample), std::max(1, image.height() / o.downsample)));
        Pelqa::PictureFiles::prepareOutput(o.output, image.size());
        if (!o.alsoDeep.empty())
            Pelqa::PictureFiles::prepareOutput(o.alsoDeep, image.size());
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    RenderSettings settings;
    settings.downsampleX = settings.downsampleY = PF_RationalScale{1, A_u_long(o.downsample)};
    settings.time = o.time;
    std::vector<std::pair<bool, std::string>> renders{{o.deep, o.output}};
    if (!o.alsoDeep.empty())
        renders.emplace_back(true, o.alsoDeep);
    for (const auto& [deep, output] : renders) {
        World in = worldFromImage(image, deep);
        World out(in.width(), in.height(), deep);
        r = host.render(in, out, settings);
        if (r.err != PF_Err_NONE) {
            std::fprintf(stderr, "ae-render: %d-bit render failed (%d): %s\n", deep ? 16 : 8, r.err,
                         r.message.c_str());
            return kFailed;
        }
        try {
            Pelqa::PictureFiles::writePicture(imageFromWorld(out), output);
        } catch (const std::exception& e) {
            return refuse(e.what());
        }
    }
    return kDone;
}

} // namespace

int main(int argc, char** argv)
{
    meetWriteLimitsWithErrors(BrokenPipe::Ends);
    Options o;
    std::string why;
    if (!parse(argc, argv, o, why)) {
        std::cerr << "ae-render: " << why << "\n(ae-render --help tells more)\n";
        return kRefused;
    }
    if (o.help) {
        std::cout << usage();
        return kDone;
    }
    // The command line is answered without it: an SVG document's text alone needs fonts.
    Pelqa::PictureFiles::PictureApplication app(argv[0], "ae-render");
    // A picture half written when the tool is stopped is removed, not left beside its name.
    Pelqa::PictureFiles::removeUnfinishedFilesOnEnd();
    try {
        HostOptions hostOptions;
        hostOptions.echo = true;
        AeHost host(o.bundle, hostOptions);
        int status = kFailed;
        try {
            status = drive(host, o);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ae-render: %s\n", e.what());
        }
        host.globalSetdown();
        if (!host.violations().empty()) {
            std::fprintf(stderr, "ae-render: %zu protocol violation(s)\n", host.violations().size());
            if (o.strict && status == kDone)
                return kViolations;
        }
        return status;
    } catch (const std::exception& e) {
        // The bundle cannot be loaded.
        return refuse(e.what());
    }
}
