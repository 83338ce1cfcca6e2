#pragma once
// The command line of ofx-render.

#include "tools/ofxhost/Image.h"

#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

struct ParamEdit {
    bool preset = false; // name is a preset's name, value unused
    std::string name;    // a parameter's id, number or label, or a preset's name
    std::string value;
};

struct RenderOptions {
    std::string bundle;
    std::string pluginId; // empty: the bundle's first plug-in
    std::string input;    // a picture, or a pattern with '#' for the frame number
    std::string output;   // a picture, or a pattern with '#' for the frame number
    PixelDepth depth = PixelDepth::Byte;
    Components components = Components::RGBA;
    std::vector<ParamEdit> edits; // applied in order, each as one user edit
    int first = 0, last = 0;      // frames (times) to render
    int threads = 0;              // frames in flight; 0: up to the hardware threads, at most 8
    int timeoutSeconds = 0;       // give up when the frames take longer; 0: wait as long as it takes
    bool list = false;
    bool strict = false; // protocol violations make the run fail
    bool verbose = false;
    bool notifyPluginEdits = false;
    bool help = false;
};

// False with a reason for a malformed command line.
bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions& options, std::string& error);
// The --help text (the picture formats come from Qt's image plug-ins: make the application object
// first).
std::string renderUsage();

// The file name of a frame: each run of '#' becomes the zero-padded frame number.
std::string framePath(const std::string& pattern, int frame);
bool isPattern(const std::string& path);

} // namespace Pelqa::OfxTestHost
