// child-render: starts a child program as a plug-in would (channel, handshake), asks it for its
// parameters, sends one picture as a render request with default values, a preset or given
// values, and writes the drawing. It drives GrafelVideoArtisticMain, GrafelVideoEsquisseMain or
// GrafelVideoClassicMain without a host (see usage() for its command line).

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/RenderWire.h"
#include "plugins/master/MasterConnection.h"
#include "plugins/master/RequestDeadlines.h"
#include "tools/childrender/ChildValues.h"
#include "tools/commandline/ExitStatus.h"
#include "tools/commandline/ParamLines.h"
#include "tools/commandline/UsageText.h"
#include "tools/commandline/ValueCheck.h"
#include "tools/commandline/WriteLimits.h"
#include "tools/picturefiles/ImageStrips.h"
#include "tools/picturefiles/PictureApplication.h"
#include "tools/picturefiles/PictureFiles.h"
#include "tools/picturefiles/UnfinishedFiles.h"

#include <QImage>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace Pelqa;
using namespace Pelqa::ToolCommandLine;

namespace {

struct Options {
    std::string child;
    std::string in;
    std::string out;
    // --preset NAME (preset true) and --set ID=VALUE, in command-line order.
    std::vector<ChildRender::Edit> edits;
    int width = 0;
    int height = 0;
    bool deep = false;
    bool list = false;
    bool help = false;
};

std::string usage()
{
    return "usage: child-render --child PROGRAM --in PICTURE --out PICTURE [options]\n"
           "       child-render --child PROGRAM --list\n"
           "Starts a child program (GrafelVideoArtisticMain, GrafelVideoEsquisseMain,\n"
           "GrafelVideoClassicMain) as a plug-in does and has it draw one picture.\n"
           "  --child PROGRAM    the child program to start\n"
           "  --in PICTURE       the picture to draw\n"
           "  --out PICTURE      the drawing; the suffix names its format\n"
           "  --list             list the child's parameters and presets with the values the\n"
           "                     edits given would send, and exit\n"
           "  --set ID=VALUE     give one parameter's value (the preset chooser goes to \"Custom\",\n"
           "                     unless its own value is given)\n"
           "  --preset NAME      draw with a built-in preset (not with --set of other parameters:\n"
           "                     the child draws a chosen preset's values in place of given ones)\n"
           "  --size WxH         scale the picture to W x H pixels first\n"
           "  --deep             send and read 2 bytes per channel (0..32768) instead of 1\n"
           "  --help             print this and exit\n\n" +
        parameterHelp("the id, the number --list shows first", "") + "\n" + PictureFiles::formatsHelp() +
        "\n" + exitStatusHelp();
}

int refuse(const std::string& why)
{
    std::cerr << "child-render: " << why << "\n";
    return kRefused;
}

bool parse(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--deep") {
            o.deep = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--child" || arg == "--in" || arg == "--out" || arg == "--preset" ||
                   arg == "--set" || arg == "--size") {
            const char* value = next();
            if (!value) {
                error = arg + " needs a value";
                return false;
            }
            const std::string v = value;
            if (arg == "--child") {
                o.child = v;
            } else if (arg == "--in") {
                o.in = v;
            } else if (arg == "--out") {
                o.out = v;
            } else if (arg == "--preset") {
                o.edits.push_back({true, v, {}});
            } else if (arg == "--set") {
                const size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0) {
                    error = "--set takes ID=VALUE, not \"" + v + "\"";
                    return false;
                }
                o.edits.push_back({false, v.substr(0, eq), v.substr(eq + 1)});
            } else {
                const size_t x = v.find('x');
                if (x == std::string::npos || !parseWholeNumber(v.substr(0, x), o.width) ||
                    !parseWholeNumber(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1) {
                    error = "--size takes WxH, not \"" + v + "\"";
                    return false;
                }
            }
        } else {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    if (o.help)
        return true;
    if (o.child.empty())
        error = "--child is required";
    else if (!o.list && (o.in.empty() || o.out.empty()))
        error = "--in and --out are required";
    return error.empty();
}

// The program to start: the connection asks for it through a plain function.
std::string g_child;

// A plug-in's connection for the whole run; torn down however the run ends.
struct Connection {
    VRPC::ConnectResult result;
    Connection()
    {
        static const VRPC::MasterConstants constants{"child-render", [] { return g_child; }};
        result = VRPC::connectChild(constants);
    }
    ~Connection() { VRPC::disconnectChild(); }
};

// Waits as long as a plug-in would, so that a child that stopped cannot hold the tool for ever.
VRPC::Message request(uint32_t type, const void* payload, int64_t size, std::chrono::milliseconds deadline)
{
    VRPC::Message reply;
    VRPC::send_message_sync(VRPC::getBroker(), type, 0, payload, int32_t(size), reply, deadline);
    return reply;
}

// A, R, G, B rows of 1 or 2 bytes per channel (the deep range is 0..32768, little-endian).
std::vector<uint8_t> argbRows(const QImage& image, bool deep)
{
    const int bytes = deep ? 2 : 1;
    std::vector<uint8_t> rows(size_t(image.width()) * image.height() * 4 * bytes);
    uint8_t* o = rows.data();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            for (int v : {qAlpha(line[x]), qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) {
                if (deep) {
                    const uint32_t d = (uint32_t(v) * 32768 + 127) / 255;
                    *o++ = uint8_t(d & 0xff);
                    *o++ = uint8_t(d >> 8);
                } else {
                    *o++ = uint8_t(v);
                }
            }
        }
    }
    return rows;
}

// A deep drawing keeps 16 bits per channel (0..32768 to 0..65535), which PNG writes as they are.
QImage imageOfRows(const uint8_t* rows, int width, int height, bool deep)
{
    QImage image = PictureFiles::newImage(width, height, deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    auto deepChannel = [&](size_t i) {
        const uint32_t d = uint32_t(rows[2 * i]) | uint32_t(rows[2 * i + 1]) << 8;
        return quint16((std::min<uint32_t>(d, 32768) * 65535 + 16384) / 32768);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = 4 * (size_t(y) * width + x);
            if (deep)
                reinterpret_cast<QRgba64*>(image.scanLine(y))[x] = QRgba64::fromRgba64(
                    deepChannel(i + 1), deepChannel(i + 2), deepChannel(i + 3), deepChannel(i));
            else
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                    qRgba(rows[i + 1], rows[i + 2], rows[i + 3], rows[i]);
        }
    }
    return image;
}

int run(const Options& o)
{
    // A program that is not there, or no program at all, is the caller's mistake, not the
    // child's failure.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(o.child, ec);
    if (std::filesystem::is_directory(status))
        return refuse("cannot start " + o.child + ": it is a folder, not a program");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return refuse("cannot start " + o.child + ": it is not a program file");
    if (::access(o.child.c_str(), X_OK) != 0)
        return refuse("cannot start " + o.child + ": " + std::strerror(errno));
    g_child = o.child;
    Connection connection;
    if (!connection.result.connected()) {
        std::cerr << "child-render: cannot start " << o.child << ": " << connection.result.message << "\n";
        return kFailed;
    }
    // The OpenFX host value: the child then applies a chosen preset itself.
    const int32_t hostValue = 3;
    const VRPC::Message described =
        request(VRPC::M2S_ParamsSetup, &hostValue, sizeof hostValue, VRPC::paramRequestDeadline());
    if (described.type != VRPC::S2M_ParamStr) {
        std::cerr << "child-render: the child sent no parameter description\n";
        return kFailed;
    }
    const VRPC::ParamTree description = VRPC::deserialize(
        std::string_view(reinterpret_cast<const char*>(described.data.data()), described.data.size()));
    std::vector<ToolParam> params = ChildRender::toolParams(description);
    std::vector<std::pair<int32_t, std::string>> values;
    std::string error;
    if (!ChildRender::applyEdits(description, o.edits, params, values, error))
        return refuse(error);
    if (o.list) {
        listParams(params, std::cout);
        return kDone;
    }

    // The frame's rows travel in one message with the values text, which is known here: the
    // largest frame is the plug-ins' figure, or less when the values given make a longer text.
    const int32_t bytesPerChannel = o.deep ? 2 : 1;
    const std::string text = ChildRender::valuesText(values);
    const int64_t largest =
        std::min(o.deep ? PictureFiles::kLargestDeepFramePixels : PictureFiles::kLargestFramePixels,
                 VRPC::largestFramePixels(int64_t(text.size()), bytesPerChannel));
    // A size asked for is held to the same bound as a picture read.
    if (int64_t(o.width) * o.height > largest)
        return refuse("--size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                      " is larger than one frame can be for the drawing process");
    QImage picture;
    try {
        picture = PictureFiles::readPicture(o.in, largest);
        PictureFiles::prepareOutput(o.out, o.width > 0 ? QSize(o.width, o.height) : picture.size());
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    if (o.width > 0)
        picture = PictureFiles::scaledTo(picture, QSize(o.width, o.height));
    picture = PictureFiles::converted(picture, QImage::Format_ARGB32);

    VRPC::RenderRequestHeader header;
    header.width = picture.width();
    header.height = picture.height();
    header.bytesPerChannel = int8_t(bytesPerChannel);
    const int64_t total = VRPC::renderRequestSize(header, text);
    std::vector<uint8_t> payload(static_cast<size_t>(total));
    uint8_t* rows = VRPC::writeRenderRequest(header, text, payload.data());
    const std::vector<uint8_t> source = argbRows(picture, o.deep);
    std::memcpy(rows, source.data(), source.size());

    const VRPC::Message reply = request(VRPC::M2S_Render, payload.data(), total, VRPC::renderDeadline(total));
    const VRPC::RenderReplyView drawn = VRPC::readRenderReply(reply, int64_t(source.size()));
    if (drawn.error != VRPC::RenderReplyError::None) {
        std::cerr << "child-render: the child did not draw the picture (status " << drawn.status << ")\n";
        return kFailed;
    }
    try {
        PictureFiles::writePicture(imageOfRows(drawn.rows, header.width, header.height, o.deep), o.out);
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    return kDone;
}

} // namespace

int main(int argc, char** argv)
{
    meetWriteLimitsWithErrors(BrokenPipe::Ends);
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::cerr << "child-render: " << error << "\n(child-render --help tells more)\n";
        return kRefused;
    }
    if (options.help) {
        std::cout << usage();
        return kDone;
    }
    // The command line is answered without it: an SVG document's text alone needs fonts.
    Pelqa::PictureFiles::PictureApplication app(argv[0], "child-render");
    // A picture half written when the tool is stopped is removed, not left beside its name.
    PictureFiles::removeUnfinishedFilesOnEnd();
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "child-render: " << e.what() << "\n";
        return kFailed;
    }
}
