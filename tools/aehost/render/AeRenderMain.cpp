// ae-render: draws a picture through an After Effects effect bundle with the test host.
//
//   ae-render --bundle B.plugin --input in.png --output out.png [--depth 8|16] [--downsample N]
//             [--set NAME_OR_INDEX=VALUE]... [--time T] [--also-deep out16.png] [--list] [--strict]
//
// The commands run in a host's order: global set-up, parameter set-up, the user's changes (one
// --set each, in order), render, global set-down. Exit status: 0 done, 1 bad input, 2 a command
// failed, 3 protocol violations with --strict.

#include "tools/aehost/AeHost.h"
#include "tools/aehost/render/WorldImages.h"
#include "tools/picturefiles/PictureFiles.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Pelqa::AeTestHost;

namespace {

struct Options {
    std::string bundle, input, output;
    bool deep = false;
    int downsample = 1;
    A_long time = 0;
    bool list = false;
    bool strict = false;
    // The same frame once more as a deep world, in the same session (so with the same child).
    std::string alsoDeep;
    std::vector<std::pair<std::string, std::string>> sets;
};

int usage(const char* why)
{
    std::fprintf(stderr, "ae-render: %s\nusage: ae-render --bundle B --input IN --output OUT [--depth 8|16] "
                         "[--downsample 1|2|4|...] [--set NAME_OR_INDEX=VALUE]... [--time T] [--also-deep OUT16] [--list] "
                         "[--strict]\n",
                 why);
    return 1;
}

bool parse(int argc, char** argv, Options& o, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--list") {
            o.list = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (!(v = next())) {
            why = "missing value after " + a;
            return false;
        } else if (a == "--bundle") {
            o.bundle = v;
        } else if (a == "--input") {
            o.input = v;
        } else if (a == "--output") {
            o.output = v;
        } else if (a == "--depth") {
            o.deep = std::string(v) == "16";
            if (!o.deep && std::string(v) != "8") {
                why = "depth must be 8 or 16";
                return false;
            }
        } else if (a == "--downsample") {
            o.downsample = std::atoi(v);
            if (o.downsample < 1 || o.downsample > 64) {
                why = "downsample must be 1 to 64";
                return false;
            }
        } else if (a == "--time") {
            o.time = std::atoi(v);
        } else if (a == "--also-deep") {
            o.alsoDeep = v;
        } else if (a == "--set") {
            const std::string s = v;
            const size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0) {
                why = "--set takes NAME_OR_INDEX=VALUE";
                return false;
            }
            o.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else {
            why = "unknown option " + a;
            return false;
        }
    }
    if (o.bundle.empty())
        why = "no --bundle";
    else if (!o.alsoDeep.empty() && o.deep)
        why = "--also-deep goes with an 8-bit render";
    else if (!o.list && (o.input.empty() || o.output.empty()))
        why = "--input and --output are needed";
    return why.empty();
}

const char* typeName(PF_ParamType t)
{
    switch (t) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_ANGLE: return "angle";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_COLOR: return "color";
    case PF_Param_POPUP: return "popup";
    case PF_Param_FLOAT_SLIDER: return "slider";
    case PF_Param_GROUP_START: return "group";
    case PF_Param_GROUP_END: return "end of group";
    case PF_Param_BUTTON: return "button";
    default: return "?";
    }
}

void listParams(const std::vector<ParamRecord>& params)
{
    for (size_t i = 1; i < params.size(); ++i) {
        const PF_ParamDef& d = params[i].def;
        std::printf("%zu\t%s\t%s", i, typeName(d.param_type), d.name);
        if (d.param_type == PF_Param_POPUP)
            std::printf("\t[%s] = %d", params[i].items.c_str(), d.u.pd.value);
        else if (d.param_type == PF_Param_FLOAT_SLIDER)
            std::printf("\t%g..%g = %g", d.u.fs_d.valid_min, d.u.fs_d.valid_max, d.u.fs_d.value);
        else if (d.param_type == PF_Param_CHECKBOX)
            std::printf("\t= %d", d.u.bd.value);
        std::printf("\n");
    }
}

// The new value of one record from the command line's text; false when it does not fit.
bool setValue(PF_ParamDef& d, const std::string& items, const std::string& text)
{
    char* end = nullptr;
    switch (d.param_type) {
    case PF_Param_FLOAT_SLIDER: {
        const double v = std::strtod(text.c_str(), &end);
        if (*end || v < d.u.fs_d.valid_min || v > d.u.fs_d.valid_max)
            return false;
        d.u.fs_d.value = v;
        return true;
    }
    case PF_Param_ANGLE: {
        const double v = std::strtod(text.c_str(), &end);
        if (*end)
            return false;
        d.u.ad.value = PF_Fixed(v * 65536.0);
        return true;
    }
    case PF_Param_CHECKBOX:
        if (text != "0" && text != "1")
            return false;
        d.u.bd.value = text == "1";
        return true;
    case PF_Param_POPUP: {
        // An option's text, or its number counted from 1.
        int n = 1;
        size_t start = 0;
        for (;;) {
            const size_t bar = items.find('|', start);
            if (items.substr(start, bar - start) == text) {
                d.u.pd.value = n;
                return true;
            }
            if (bar == std::string::npos)
                break;
            start = bar + 1;
            ++n;
        }
        const long v = std::strtol(text.c_str(), &end, 10);
        if (*end || v < 1 || v > d.u.pd.num_choices)
            return false;
        d.u.pd.value = int(v);
        return true;
    }
    default: return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string why;
    if (!parse(argc, argv, o, why))
        return usage(why.c_str());
    try {
        HostOptions hostOptions;
        hostOptions.echo = true;
        AeHost host(o.bundle, hostOptions);
        CommandResult r = host.globalSetup();
        if (r.err == PF_Err_NONE)
            r = host.paramsSetup();
        if (r.err != PF_Err_NONE) {
            std::fprintf(stderr, "ae-render: set-up failed (%d): %s\n", r.err, r.message.c_str());
            host.globalSetdown();
            return 2;
        }
        if (o.list) {
            listParams(host.params());
            host.globalSetdown();
            return o.strict && !host.violations().empty() ? 3 : 0;
        }
        for (const auto& [key, value] : o.sets) {
            const std::vector<ParamRecord> params = host.params();
            char* end = nullptr;
            long index = std::strtol(key.c_str(), &end, 10);
            if (*end)
                index = host.paramIndexByName(key);
            if (index < 1 || size_t(index) >= params.size()) {
                host.globalSetdown();
                return usage(("no parameter " + key).c_str());
            }
            PF_ParamDef probe = params[size_t(index)].def;
            if (!setValue(probe, params[size_t(index)].items, value)) {
                host.globalSetdown();
                return usage(("bad value for " + key + ": " + value).c_str());
            }
            r = host.userChange(int(index), [&](PF_ParamDef& d) { d.u = probe.u; });
            if (r.err != PF_Err_NONE) {
                std::fprintf(stderr, "ae-render: change of %s failed (%d): %s\n", key.c_str(), r.err, r.message.c_str());
                host.globalSetdown();
                return 2;
            }
        }

        QImage image;
        try {
            image = Pelqa::PictureFiles::readPicture(o.input, Pelqa::PictureFiles::kLargestFramePixels);
        } catch (const std::exception& e) {
            host.globalSetdown();
            return usage(e.what());
        }
        if (o.downsample > 1)
            image = image.scaled(std::max(1, image.width() / o.downsample), std::max(1, image.height() / o.downsample),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
                host.globalSetdown();
                return 2;
            }
            try {
                Pelqa::PictureFiles::writePicture(imageFromWorld(out), output);
            } catch (const std::exception& e) {
                host.globalSetdown();
                std::fprintf(stderr, "ae-render: %s\n", e.what());
                return 1;
            }
        }
        host.globalSetdown();
        if (!host.violations().empty()) {
            std::fprintf(stderr, "ae-render: %zu protocol violation(s)\n", host.violations().size());
            if (o.strict)
                return 3;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ae-render: %s\n", e.what());
        return 1;
    }
}
