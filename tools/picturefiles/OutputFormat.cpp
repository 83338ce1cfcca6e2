#include "tools/picturefiles/OutputFormat.h"

#include "tools/picturefiles/Refusal.h"

#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Pelqa::PictureFiles {

namespace {

// ".bmp, .jpg or .png"
std::string suffixList(const QList<QByteArray>& formats)
{
    std::string list;
    for (int i = 0; i < formats.size(); ++i)
        list += (i == 0 ? "." : i + 1 == formats.size() ? " or ." : ", .") + formats[i].toStdString();
    return list;
}

struct SideLimit {
    const char* format;
    const char* holder;
    int64_t side;
};

// The longest side each writer takes; a format missing here takes any drawing a frame can be.
constexpr SideLimit kSideLimits[] = {
    {"png", "a PNG", 1000000}, // libpng's default limit of either side, for writing as for reading
    {"jpg", "a JPEG", 65500},  // libjpeg's largest dimension
    {"jpeg", "a JPEG", 65500}, {"webp", "a WebP", 16383}, // 14 bits a side
    {"tga", "a TGA", 65535},                              // 16 bits a side
    {"ico", "an icon", 256},                              // larger is scaled down by the writer
    {"cur", "a cursor", 256},
};

} // namespace

QByteArray outputFormat(const std::string& path, bool direct)
{
    const QByteArray suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (suffix.isEmpty() && direct)
        return "png";
    if (suffix.isEmpty())
        cannotWrite(path, "its name has no suffix to say the format; end it with " + suffixList(formats));
    if (!formats.contains(suffix))
        cannotWrite(path,
                    std::string("\"").append(suffix.constData()) +
                        "\" names no format that can be written here; end the name with " +
                        suffixList(formats));
    return suffix;
}

void checkFitsFormat(const std::string& path, const QByteArray& format, QSize size)
{
    const auto limit = std::find_if(std::begin(kSideLimits), std::end(kSideLimits),
                                    [&](const SideLimit& l) { return format == l.format; });
    if (limit == std::end(kSideLimits) || std::max(size.width(), size.height()) <= limit->side)
        return;
    cannotWrite(path,
                std::string(limit->holder) + " holds at most " + std::to_string(limit->side) +
                    " pixels a side, and the drawing is " + std::to_string(size.width()) + "x" +
                    std::to_string(size.height()));
}

} // namespace Pelqa::PictureFiles
