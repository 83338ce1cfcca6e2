/*
 * Runs each picture-file reader over one input and throws std::logic_error when a result breaks a
 * bound the reader promises, so that the throw ends the run as a failure. The bytes are wrapped
 * without copying, and one QBuffer serves every reader that takes a device. The SVG and inflate
 * checks take the bytes themselves. An SVG's names are replaced, and the result is read again to
 * show that the replacement left none of them behind.
 */
#include "tools/picturefiles/fuzz/HeaderReaders.h"

#include "tools/picturefiles/BoundedInflate.h"
#include "tools/picturefiles/EntityExpansion.h"
#include "tools/picturefiles/HeaderClaims.h"
#include "tools/picturefiles/IconContents.h"
#include "tools/picturefiles/JpegScans.h"
#include "tools/picturefiles/MissingData.h"
#include "tools/picturefiles/NamedPictures.h"
#include "tools/picturefiles/PngMetadata.h"
#include "tools/picturefiles/SvgContents.h"

#include <QBuffer>

#include <algorithm>

#include <map>
#include <optional>
#include <stdexcept>

namespace Pelqa::PictureFiles::Fuzz {

namespace {

// Small bounds, so that an input that inflates far is caught at once and cheaply.
constexpr int64_t kLimit = 1 << 20;

} // namespace

void headerReaders(const uint8_t* data, size_t size)
{
    // fromRawData reads the caller's buffer in place, so data must outlive this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    // Both icon formats are tried on every input, and each PNG an icon points to has its metadata
    // counted from its own offset.
    for (const char* format : {"ico", "icns"}) {
        const IconPictures icon = picturesInIcon(device, format);
        for (int64_t offset : icon.pngOffsets)
            if (pngMetadataBytes(device, offset, kLimit) > kLimit + 1)
                throw std::logic_error("a PNG's metadata counted past its bound");
    }
    // Offset 0 treats the whole input as a PNG.
    if (pngMetadataBytes(device, 0, kLimit) > kLimit + 1)
        throw std::logic_error("a PNG's metadata counted past its bound");
    // A header may claim any non-negative size, however large; only a negative side fails.
    for (const char* format : {"bmp", "pbm", "png", "ppm", "xbm", "xpm"}) {
        const std::optional<PictureSize> claim = claimedSize(device, format);
        if (claim && (claim->width < 0 || claim->height < 0))
            throw std::logic_error("a header claimed a negative side");
    }
    // Their results are not checked: these walks need only end without a crash or a read outside
    // the bytes.
    for (const char* format : {"bmp", "gif"})
        missingData(device, format);
    // Every scan has a marker and a length of its own: four bytes at least.
    if (jpegScans(device) > int64_t(size) / 4)
        throw std::logic_error("a JPEG counted more scans than its bytes hold");
    const SvgContents svg = svgContents(bytes);
    if (svg.markupBytes < 0 || svg.markupBytes > int64_t(size))
        throw std::logic_error("an SVG's markup counted outside the document");
    // A document whose names are replaced names no file any more.
    std::map<QString, QByteArray> named;
    // Each name maps to the bytes missingPictureData gives for it, to be put in its place.
    for (const QString& name : svg.named)
        named[name] = missingPictureData(name);
    // Every other sheet left out.
    std::vector<QString> sheets(svg.styleSheets.size());
    // Slots 0, 2, 4 and so on get the descriptor path, and the odd slots stay empty. With 3
    // sheets, 2 are kept, which is the (3 + 1) / 2 checked below.
    for (size_t i = 0; i < sheets.size(); i += 2)
        sheets[i] = QStringLiteral("/proc/self/fd/0");
    if (const std::optional<QByteArray> replaced =
            withNamesReplaced(bytes, named, svg.named.size(), sheets)) {
        const SvgContents handed = svgContents(*replaced);
        if (!handed.named.empty())
            throw std::logic_error("an SVG's names were left in place");
        if (handed.styleSheets.size() != (sheets.size() + 1) / 2 ||
            std::any_of(handed.styleSheets.begin(), handed.styleSheets.end(),
                        [](const QString& s) { return s != QLatin1String("/proc/self/fd/0"); }))
            throw std::logic_error("an SVG's style sheets were left in place");
    }
    // Only the signs of the counts are checked, whatever the document.
    const EntityExpansion entities = entityExpansion(bytes, 4096);
    if (entities.documentCharacters < 0 || entities.stoppedAt < 0)
        throw std::logic_error("an SVG's entities expanded to less than nothing");
    // Each wrapper gets its own decoder and output, and the whole input is fed in one call. The
    // kept bytes may not pass kLimit, and the count may pass it by at most one.
    for (const auto wrapper : {BoundedInflate::Wrapper::Gzip, BoundedInflate::Wrapper::Zlib}) {
        QByteArray inflated;
        BoundedInflate inflate(wrapper, kLimit, &inflated);
        inflate.feed(bytes.constData(), bytes.size());
        if (inflated.size() > kLimit || inflate.inflated() > kLimit + 1)
            throw std::logic_error("inflated past its bound");
    }
}

} // namespace Pelqa::PictureFiles::Fuzz
