// child-render: starts a child program as a plug-in would (channel, handshake), asks it for its
// parameters, sends one picture as a render request with default values, a preset or given
// values, and writes the drawing. A test tool: it drives GrafelVideoArtisticMain,
// GrafelVideoEsquisseMain or GrafelVideoClassicMain without a host.
//
//   child-render --child PROGRAM --in PICTURE --out PNG [--preset NAME] [--set ID=VALUE]...
//                [--size WxH] [--deep]
//   child-render --child PROGRAM --list

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/PumpHeader.h"
#include "channel/RenderWire.h"
#include "plugins/master/MasterConnection.h"
#include "plugins/master/RequestDeadlines.h"
#include "tools/childrender/ChildValues.h"
#include "tools/picturefiles/PictureFiles.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace Pelqa;

namespace {

struct Options {
    std::string child;
    std::string in;
    std::string out;
    std::string preset;
    std::vector<std::pair<int32_t, std::string>> sets;
    int width = 0;
    int height = 0;
    bool deep = false;
    bool list = false;
};

int usage(const std::string& why)
{
    std::cerr << "child-render: " << why << "\n"
              << "usage: child-render --child PROGRAM --in PICTURE --out PNG [--preset NAME]"
                 " [--set ID=VALUE]... [--size WxH] [--deep]\n"
                 "       child-render --child PROGRAM --list\n";
    return 2;
}

bool parse(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--deep") {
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
                o.preset = v;
            } else if (arg == "--set") {
                const size_t eq = v.find('=');
                char* end = nullptr;
                const long id = eq == std::string::npos ? 0 : std::strtol(v.c_str(), &end, 10);
                if (eq == std::string::npos || end != v.c_str() + eq) {
                    error = "--set takes ID=VALUE, not " + v;
                    return false;
                }
                o.sets.emplace_back(int32_t(id), v.substr(eq + 1));
            } else if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
                       o.height < 1) {
                error = "--size takes WxH, not " + v;
                return false;
            }
        } else {
            error = "unknown argument " + arg;
            return false;
        }
    }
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

QImage imageOfRows(const uint8_t* rows, int width, int height, bool deep)
{
    QImage image(width, height, QImage::Format_ARGB32);
    auto channel = [&](size_t i) {
        if (!deep)
            return int(rows[i]);
        const uint32_t d = uint32_t(rows[2 * i]) | uint32_t(rows[2 * i + 1]) << 8;
        return int((std::min<uint32_t>(d, 32768) * 255 + 16384) / 32768);
    };
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = 4 * (size_t(y) * width + x);
            line[x] = qRgba(channel(i + 1), channel(i + 2), channel(i + 3), channel(i));
        }
    }
    return image;
}

int run(const Options& o)
{
    g_child = o.child;
    Connection connection;
    if (!connection.result.connected()) {
        std::cerr << "child-render: cannot start " << o.child << ": " << connection.result.message << "\n";
        return 1;
    }
    // The OpenFX host value: the child then applies a chosen preset itself.
    const int32_t hostValue = 3;
    const VRPC::Message described =
        request(VRPC::M2S_ParamsSetup, &hostValue, sizeof hostValue, VRPC::paramRequestDeadline());
    if (described.type != VRPC::S2M_ParamStr) {
        std::cerr << "child-render: the child sent no parameter description\n";
        return 1;
    }
    const VRPC::ParamTree description =
        VRPC::deserialize(std::string_view(reinterpret_cast<const char*>(described.data.data()), described.data.size()));
    if (o.list) {
        std::cout << ChildRender::describeForUser(description);
        return 0;
    }

    auto values = ChildRender::defaultValues(description);
    const auto chooserEntry = std::find_if(description.begin(), description.end(), [](const auto& entry) {
        return ChildRender::isPresetChooser(entry.second);
    });
    const int32_t chooser = chooserEntry == description.end() ? -1 : chooserEntry->second.get<int32_t>("id", -1);
    if (!o.preset.empty()) {
        const int32_t p = ChildRender::presetValue(description, o.preset);
        if (p == 0 || chooser < 0) {
            std::cerr << "child-render: no preset named \"" << o.preset << "\" (see --list)\n";
            return 1;
        }
        ChildRender::setValue(values, chooser, std::to_string(p));
    }
    // The child draws a chosen preset's values in place of the text's: given values count only
    // with the chooser on "Custom". Set it so, unless the chooser itself is given.
    const bool chooserGiven =
        std::any_of(o.sets.begin(), o.sets.end(), [&](const auto& set) { return set.first == chooser; });
    if (!o.sets.empty() && chooser >= 0 && !chooserGiven) {
        if (!o.preset.empty()) {
            std::cerr << "child-render: the preset's values would replace those of --set: give --preset or "
                         "--set, or the chooser's value with --set "
                      << chooser << "=N\n";
            return 2;
        }
        const int32_t custom = ChildRender::presetValue(description, "Custom");
        if (custom == 0) {
            std::cerr << "child-render: the child's preset chooser has no \"Custom\", so its preset would replace "
                         "the values of --set\n";
            return 1;
        }
        ChildRender::setValue(values, chooser, std::to_string(custom));
    }
    for (const auto& [id, value] : o.sets) {
        if (!ChildRender::setValue(values, id, value)) {
            std::cerr << "child-render: the child has no parameter " << id << " (see --list)\n";
            return 1;
        }
    }

    QImage picture = PictureFiles::readPicture(o.in, PictureFiles::kLargestFramePixels);
    if (o.width > 0)
        picture = picture.scaled(o.width, o.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture = picture.convertToFormat(QImage::Format_ARGB32);

    VRPC::RenderRequestHeader header;
    header.width = picture.width();
    header.height = picture.height();
    header.bytesPerChannel = o.deep ? 2 : 1;
    const std::string text = ChildRender::valuesText(values);
    const int64_t total = VRPC::renderRequestSize(header, text);
    if (total < 0 || total > VRPC::MAX_PAYLOAD) {
        std::cerr << "child-render: the picture is too large for one channel message\n";
        return 1;
    }
    std::vector<uint8_t> payload(static_cast<size_t>(total));
    uint8_t* rows = VRPC::writeRenderRequest(header, text, payload.data());
    const std::vector<uint8_t> source = argbRows(picture, o.deep);
    std::memcpy(rows, source.data(), source.size());

    const VRPC::Message reply = request(VRPC::M2S_Render, payload.data(), total, VRPC::renderDeadline(total));
    const VRPC::RenderReplyView drawn = VRPC::readRenderReply(reply, int64_t(source.size()));
    if (drawn.error != VRPC::RenderReplyError::None) {
        std::cerr << "child-render: the child did not draw the picture (status " << drawn.status << ")\n";
        return 1;
    }
    PictureFiles::writePicture(imageOfRows(drawn.rows, header.width, header.height, o.deep), o.out);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error))
        return usage(error);
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "child-render: " << e.what() << "\n";
        return 1;
    }
}
