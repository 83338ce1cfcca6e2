#include "tools/picturefiles/ReadChecks.h"

#include "tools/picturefiles/BoundedInflate.h"
#include "tools/picturefiles/HeaderClaims.h"
#include "tools/picturefiles/IconContents.h"
#include "tools/picturefiles/MissingData.h"
#include "tools/picturefiles/PngMetadata.h"
#include "tools/picturefiles/Refusal.h"
#include "tools/picturefiles/SvgContents.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace Pelqa::PictureFiles {

namespace {

constexpr int64_t kMiB = int64_t(1) << 20;
// A pipe or a device is read whole before it is looked into, up to this much: any picture a frame
// can be, 8-bit RGBA without compression (150 MB) or 16-bit RGB (226 MB), but not every one (16-bit
// RGBA without compression takes 301 MB, a PPM written as text more): those are given as files.
constexpr int64_t kLargestStreamBytes = 256 * kMiB;
// An SVG document, as stored or once inflated.
constexpr int64_t kLargestDocumentBytes = 32 * kMiB;
// What Qt's SVG reader parses beside embedded pictures: its cost per byte runs to some hundred
// bytes of memory (empty groups, style sheets) and to quadratic time (gradient stops), so a
// megabyte stays below a second and a hundred megabytes.
constexpr int64_t kMostMarkupBytes = 1 * kMiB;
// A PNG's text and colour profiles; real ones take kilobytes.
constexpr int64_t kMostMetadataBytes = 8 * kMiB;
// Qt's SVG reader matches every style selector against every element: about a tenth of a
// microsecond a pair, so this many stay below half a second.
constexpr int64_t kMostStyleMatches = 4000000;
// An SVG embedding an SVG embedding ... : this deep at most.
constexpr int kDeepestNesting = 4;

const char kGzipMagic[] = "\x1f\x8b";

std::string mebibytes(int64_t bytes)
{
    return std::to_string(bytes / kMiB) + " MiB";
}

// What device holds, read up to limit + 1 bytes: a longer result tells the caller there was more.
// Read in pieces, so that a large bound costs memory only as far as the bytes that come.
QByteArray readAtMost(QIODevice& device, int64_t limit)
{
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray piece = device.read(std::min<int64_t>(kMiB, limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// What one input, with the pictures inside it, may still take.
struct Budget {
    int64_t maxPixels;
    // The pixels of the pictures an SVG document embeds or names, all kept by its reader.
    int64_t insidePixels = maxPixels;
    int64_t markupBytes = kMostMarkupBytes;
    int64_t metadataBytes = kMostMetadataBytes;
};

CheckedPicture check(PictureSource& source, const std::string& path, Budget& budget, int depth);

void takeMetadata(Budget& budget, int64_t bytes, const std::string& path)
{
    if (bytes > budget.metadataBytes)
        cannotRead(path,
                   "its text and colour profiles take more than " + mebibytes(kMostMetadataBytes) +
                       " once inflated");
    budget.metadataBytes -= bytes;
}

// Replaces the source by what its gzip wrapper holds, which Qt's readers take only as an SVG
// document (svgz).
void inflateSource(PictureSource& source, const std::string& path)
{
    const QByteArray compressed = readAtMost(source.device(), kLargestDocumentBytes);
    if (compressed.size() > kLargestDocumentBytes)
        cannotRead(path,
                   "it is compressed with gzip, and more than " + mebibytes(kLargestDocumentBytes) +
                       " even so");
    QByteArray document;
    BoundedInflate inflate(BoundedInflate::Wrapper::Gzip, kLargestDocumentBytes, &document);
    switch (inflate.feed(compressed.constData(), compressed.size())) {
    case BoundedInflate::State::Ended: break;
    case BoundedInflate::State::TooLarge:
        cannotRead(
            path, "it is compressed with gzip and inflates to more than " + mebibytes(kLargestDocumentBytes));
    default: cannotRead(path, "its gzip-compressed data is damaged or incomplete");
    }
    if (document.startsWith(kGzipMagic))
        cannotRead(path, "it holds gzip-compressed data inside gzip-compressed data");
    source = PictureSource::ofBytes(std::move(document));
}

void takeInsidePixels(Budget& budget, int64_t pixels, const std::string& path)
{
    if (pixels > budget.insidePixels)
        cannotRead(path, "the pictures it embeds or names hold more pixels together than one frame can");
    budget.insidePixels -= pixels;
}

// A picture inside an SVG document, checked as a picture of its own, whose pixels count toward
// what the document may hold.
void checkInside(PictureSource& inner, const std::string& name, const std::string& path, Budget& budget,
                 int depth)
{
    const CheckedPicture picture = check(inner, name, budget, depth + 1);
    takeInsidePixels(budget, int64_t(picture.size.width()) * picture.size.height(), path);
}

// Where Qt's reader would find a file the document names, when it is there; throws when it is
// no regular file (a pipe, a device: /dev/zero is read for ever).
std::optional<QString> namedFile(const QString& file, const std::string& path)
{
    struct stat s {};
    if (::stat(QFile::encodeName(file).constData(), &s) != 0)
        return std::nullopt;
    if (!S_ISREG(s.st_mode))
        cannotRead(path, "it names " + file.toStdString() + ", which is no regular file");
    return file;
}

// The document's markup, style and every picture it embeds or names, as Qt's reader would take
// them.
void checkSvg(PictureSource& source, const std::string& path, Budget& budget, int depth)
{
    const QByteArray document = readAtMost(source.device(), kLargestDocumentBytes);
    if (document.size() > kLargestDocumentBytes)
        cannotRead(path, "it is an SVG document of more than " + mebibytes(kLargestDocumentBytes));
    const SvgContents contents = svgContents(document);
    const std::string markupRefusal =
        "its SVG markup and style sheets (embedded pictures aside) take more than " +
        mebibytes(kMostMarkupBytes);
    if (contents.markupBytes > budget.markupBytes)
        cannotRead(path, markupRefusal);
    budget.markupBytes -= contents.markupBytes;
    int64_t selectors = contents.styleSelectors;
    for (const QString& name : contents.styleSheets) {
        // The reader looks for a style sheet from the working folder.
        const std::optional<QString> file = namedFile(QFileInfo(name).absoluteFilePath(), path);
        if (!file)
            continue;
        QFile sheet(*file);
        const QByteArray css =
            sheet.open(QIODevice::ReadOnly) ? readAtMost(sheet, budget.markupBytes) : QByteArray();
        if (css.size() > budget.markupBytes)
            cannotRead(path, markupRefusal);
        budget.markupBytes -= css.size();
        const QString text = QString::fromUtf8(css);
        selectors += styleSelectors(QStringRef(&text));
    }
    if (selectors * contents.elements > kMostStyleMatches)
        cannotRead(path,
                   "its " + std::to_string(selectors) +
                       " style selectors would each be matched against its " +
                       std::to_string(contents.elements) + " elements");
    if (depth >= kDeepestNesting && (!contents.embedded.empty() || !contents.named.empty()))
        cannotRead(path, "its pictures hold pictures " + std::to_string(kDeepestNesting) + " deep");
    for (size_t i = 0; i < contents.embedded.size(); ++i) {
        PictureSource inner = PictureSource::ofBytes(contents.embedded[i]);
        checkInside(inner, path + " (embedded picture " + std::to_string(i + 1) + ")", path, budget, depth);
    }
    // A file named again is read again by the reader, and kept again, but looked into once here.
    struct Taken {
        int64_t pixels;
        int64_t metadataBytes;
    };
    std::map<QString, Taken> seen;
    for (const QString& name : contents.named) {
        // Resolved as the reader resolves it: against the document's folder when it reads the
        // document from its file.
        const QString resolved = QUrl(name).isRelative() && !source.nameBase().isEmpty()
            ? QDir(source.nameBase()).absoluteFilePath(name)
            : name;
        if (const auto again = seen.find(resolved); again != seen.end()) {
            takeInsidePixels(budget, again->second.pixels, path);
            takeMetadata(budget, again->second.metadataBytes, path);
            continue;
        }
        const Budget before = budget;
        // The reader takes no SVG document that another names.
        if (const std::optional<QString> file = namedFile(resolved, path);
            file && !QImageReader::imageFormat(*file).startsWith("svg")) {
            PictureSource inner = PictureSource::open(file->toStdString());
            checkInside(inner, file->toStdString() + " (named in " + path + ")", path, budget, depth);
        }
        seen[resolved] = {before.insidePixels - budget.insidePixels,
                          before.metadataBytes - budget.metadataBytes};
    }
}

// Qt's reason, or, where it has none ("Unknown error": a header its reader refuses), one.
std::string unreadable(const QImageReader& reader, const QByteArray& format)
{
    if (reader.error() != QImageReader::UnknownError || format.isEmpty())
        return reader.errorString().toStdString();
    return "the " + format.toStdString() + " reader cannot read its header";
}

CheckedPicture check(PictureSource& source, const std::string& path, Budget& budget, int depth)
{
    const bool compressed = source.device().peek(2) == kGzipMagic;
    if (compressed)
        inflateSource(source, path);
    const QByteArray format = QImageReader::imageFormat(&source.device());
    if (compressed && format != "svg")
        cannotRead(path, "it is compressed with gzip, and what it holds is no SVG document");
    if (format == "svg")
        checkSvg(source, path, budget, depth);
    else if (format == "png")
        takeMetadata(budget, pngMetadataBytes(source.device(), 0, budget.metadataBytes), path);
    else if (isIconFormat(format)) {
        const IconPictures icon = picturesInIcon(source.device(), format);
        if (icon.largest.pixels() > budget.maxPixels)
            refuseLarge(path, icon.largest.width, icon.largest.height);
        for (int64_t offset : icon.pngOffsets)
            takeMetadata(budget, pngMetadataBytes(source.device(), offset, budget.metadataBytes), path);
    }
    // Said after the size: a header that claims more than a frame is refused for that.
    const std::string missing = missingData(source.device(), format);
    if (!source.device().seek(0))
        cannotRead(path, "it cannot be read again from its start");
    CheckedPicture picture{format, {}, std::make_unique<QImageReader>(&source.device(), format)};
    picture.size = picture.reader->size();
    if (!picture.size.isValid()) {
        const std::string reason = unreadable(*picture.reader, format);
        const std::optional<PictureSize> claim = claimedSize(source.device(), format);
        if (claim && claim->pixels() > budget.maxPixels)
            refuseLarge(path, claim->width, claim->height);
        cannotRead(path, reason);
    }
    if (int64_t(picture.size.width()) * picture.size.height() > budget.maxPixels)
        refuseLarge(path, picture.size.width(), picture.size.height());
    if (!missing.empty())
        cannotRead(path, missing);
    return picture;
}

} // namespace

PictureSource PictureSource::open(const std::string& path)
{
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0)
        cannotRead(path, systemReason(errno));
    if (S_ISDIR(s.st_mode))
        cannotRead(path, "it is a folder");
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::ReadOnly))
        cannotRead(path, file->errorString().toStdString());
    // What was opened, which may no longer be what the name showed a moment before.
    if (::fstat(file->handle(), &s) != 0)
        cannotRead(path, systemReason(errno));
    if (S_ISREG(s.st_mode)) {
        PictureSource source;
        source.nameBase_ = QFileInfo(*file).absolutePath();
        source.device_ = std::move(file);
        return source;
    }
    QByteArray bytes = readAtMost(*file, kLargestStreamBytes);
    if (bytes.size() > kLargestStreamBytes)
        cannotRead(path,
                   "it sends more than " + mebibytes(kLargestStreamBytes) +
                       ", more than a picture read from a pipe or a device may take");
    return ofBytes(std::move(bytes));
}

PictureSource PictureSource::ofBytes(QByteArray bytes)
{
    PictureSource source;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    source.device_ = std::move(buffer);
    return source;
}

CheckedPicture checkPicture(PictureSource& source, const std::string& path, int64_t maxPixels)
{
    Budget budget{maxPixels};
    return check(source, path, budget, 0);
}

} // namespace Pelqa::PictureFiles
