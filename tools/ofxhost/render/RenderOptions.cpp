#include "tools/ofxhost/render/RenderOptions.h"

#include "tools/commandline/UsageText.h"
#include "tools/picturefiles/PictureFiles.h"

#include <cstdio>
#include <cstdlib>

namespace Pelqa::OfxTestHost {

namespace {

bool parseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1000000000L || v > 1000000000L)
        return false;
    value = int(v);
    return true;
}

} // namespace

std::string renderUsage()
{
    return "usage: ofx-render --bundle PATH.ofx.bundle --input PICTURE --output PICTURE [options]\n"
           "       ofx-render --bundle PATH.ofx.bundle --list\n"
           "Draws pictures through an OpenFX plug-in as a host would.\n"
           "  --bundle PATH             the plug-in bundle\n"
           "  --list                    list the parameters (after the edits given) and exit\n"
           "  --input PICTURE           source picture; '#' runs are replaced by the frame number\n"
           "  --output PICTURE          result, its format named by the suffix; with '#' runs, one file\n"
           "                            per frame\n"
           "  --depth 8|16|float        pixel depth of the frames given to the plug-in (default 8)\n"
           "  --components rgba|rgb     components of the frames (default rgba)\n"
           "  --set ID=VALUE            set a parameter as a user edit\n"
           "  --preset NAME             choose a preset by name as a user edit\n"
           "  --frames FIRST-LAST       frames to render (default 0-0); a range needs '#' in --output\n"
           "  --threads N               frames rendered at once (default: hardware threads, at most 8)\n"
           "  --timeout SECONDS         give up (exit status 4) when rendering takes longer\n"
           "  --plugin IDENTIFIER       plug-in of the bundle (default: the first)\n"
           "  --strict                  fail when the plug-in breaks the OpenFX protocol\n"
           "  --notify-plugin-edits     tell the plug-in about values it set itself, as interactive hosts "
           "do\n"
           "  --verbose                 print plug-in messages and violations as they happen\n"
           "  --help                    print this and exit\n\n" +
        ToolCommandLine::parameterHelp("the name --list shows first (P_7), its number alone (7)",
                                       "; r,g,b for a colour") +
        "\n" + PictureFiles::formatsHelp() + "\n" +
        ToolCommandLine::exitStatusHelp({ToolCommandLine::kViolations, ToolCommandLine::kTimedOut});
}

bool isPattern(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return path.find('#', slash == std::string::npos ? 0 : slash) != std::string::npos;
}

std::string framePath(const std::string& pattern, int frame)
{
    const size_t slash = pattern.find_last_of('/');
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::string out = pattern.substr(0, from);
    for (size_t i = from; i < pattern.size();) {
        if (pattern[i] != '#') {
            out += pattern[i++];
            continue;
        }
        size_t run = 0;
        while (i + run < pattern.size() && pattern[i + run] == '#')
            ++run;
        char digits[32];
        std::snprintf(digits, sizeof digits, "%0*d", int(run), frame);
        out += digits;
        i += run;
    }
    return out;
}

bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--notify-plugin-edits") {
            o.notifyPluginEdits = true;
        } else if (a == "--bundle") {
            if (!value(o.bundle))
                return false;
        } else if (a == "--plugin") {
            if (!value(o.pluginId))
                return false;
        } else if (a == "--input") {
            if (!value(o.input))
                return false;
        } else if (a == "--output") {
            if (!value(o.output))
                return false;
        } else if (a == "--depth") {
            if (!value(v))
                return false;
            if (v == "8")
                o.depth = PixelDepth::Byte;
            else if (v == "16")
                o.depth = PixelDepth::Short;
            else if (v == "float" || v == "32")
                o.depth = PixelDepth::Float;
            else {
                error = "--depth takes 8, 16 or float, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--components") {
            if (!value(v))
                return false;
            if (v == "rgba")
                o.components = Components::RGBA;
            else if (v == "rgb")
                o.components = Components::RGB;
            else {
                error = "--components takes rgba or rgb, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--set") {
            if (!value(v))
                return false;
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set takes ID=VALUE, not \"" + v + "\"";
                return false;
            }
            o.edits.push_back({false, v.substr(0, eq), v.substr(eq + 1)});
        } else if (a == "--preset") {
            if (!value(v))
                return false;
            o.edits.push_back({true, v, {}});
        } else if (a == "--frames") {
            if (!value(v))
                return false;
            const size_t dash = v.find('-', 1);
            const bool ok = dash == std::string::npos
                ? parseInt(v, o.first) && parseInt(v, o.last)
                : parseInt(v.substr(0, dash), o.first) && parseInt(v.substr(dash + 1), o.last);
            if (!ok || o.last < o.first) {
                error = "--frames takes FIRST-LAST with FIRST <= LAST, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--timeout") {
            if (!value(v))
                return false;
            if (!parseInt(v, o.timeoutSeconds) || o.timeoutSeconds < 1) {
                error = "--timeout takes a number of seconds, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--threads") {
            if (!value(v))
                return false;
            if (!parseInt(v, o.threads) || o.threads < 1 || o.threads > 64) {
                error = "--threads takes 1 to 64, not \"" + v + "\"";
                return false;
            }
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    if (o.help)
        return true;
    if (o.bundle.empty()) {
        error = "--bundle is required";
        return false;
    }
    if (o.list)
        return true;
    if (o.input.empty() || o.output.empty()) {
        error = "--input and --output are required to render";
        return false;
    }
    if (o.last > o.first && !isPattern(o.output)) {
        error = "rendering several frames needs '#' in --output for the frame number";
        return false;
    }
    return true;
}

} // namespace Pelqa::OfxTestHost
