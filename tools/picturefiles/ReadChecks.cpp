#include "tools/picturefiles/ReadChecks.h"

#include "tools/picturefiles/BoundedInflate.h"
#include "tools/picturefiles/EntityExpansion.h"
#include "tools/picturefiles/HeaderClaims.h"
#include "tools/picturefiles/IconContents.h"
#include "tools/picturefiles/JpegScans.h"
#include "tools/picturefiles/MissingData.h"
#include "tools/picturefiles/NamedPictures.h"
#include "tools/picturefiles/PngMetadata.h"
#include "tools/picturefiles/Refusal.h"
#include "tools/picturefiles/SvgContents.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
#include <vector>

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
// What the files an SVG document names become in the document handed to the reader, as data a
// third larger than their bytes, each time it names one: a picture of a frame, 8-bit RGBA without
// compression, fits (150 MB as 200 MB of data). The reader holds the document twice over as
// text while it parses it, and decodes each picture from it.
constexpr int64_t kMostNamedData = 256 * kMiB;
// An SVG embedding an SVG embedding ... : this deep at most.
constexpr int kDeepestNesting = 4;
// The SVG documents read for one input, itself included: the reader parses a document named
// again each time anew, so that a few documents naming each other many times would be parsed
// without end in all but name.
constexpr int kMostDocuments = 64;
// A progressive JPEG is decoded scan by scan, each over the whole picture. libjpeg's standard
// progression writes 10 scans for a colour picture (6 for grey), and encoders that tune their
// scans stay within a few dozen; decoders that bound the count by default allow a few hundred
// (NVIDIA's nvImageCodec 256), and so does this one. At this bound a picture of the largest
// frame decodes within seconds.
constexpr int64_t kMostJpegScans = 256;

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

// An SVG document being checked, with what it names.
struct OpenDocument {
    PictureSource::Identity identity;
    std::string name;
};

// The style sheets the documents of one input name, each file read once and kept as checked.
struct HeldSheets {
    struct Sheet {
        QString name;
        int64_t bytes;
        int64_t selectors;
    };
    std::vector<SealedCopy> copies;
    std::map<std::pair<uint64_t, uint64_t>, Sheet> byFile;
};

// What one input, with the pictures inside it, may still take.
struct Budget {
    Budget(int64_t most, std::string named, HeldSheets& held)
        : maxPixels(most), input(std::move(named)), sheets(&held)
    {
    }

    int64_t maxPixels;
    // The pixels of the pictures an SVG document embeds or names, all kept by its reader.
    int64_t insidePixels = maxPixels;
    int64_t markupBytes = kMostMarkupBytes;
    int64_t metadataBytes = kMostMetadataBytes;
    int64_t namedData = kMostNamedData;
    int documents = kMostDocuments;
    // The input as the user named it, and the files of the documents being checked, from the
    // input to the one checked now: a file among them named again is a loop.
    std::string input;
    std::vector<OpenDocument> open;
    HeldSheets* sheets;
};

// What the pictures a document names took, taken again for each time it names one again.
struct Taken {
    int64_t pixels;
    int64_t metadataBytes;
    int64_t markupBytes;
    int64_t namedData;
    int documents;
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
    source.readFrom(std::move(document));
}

void takeInsidePixels(Budget& budget, int64_t pixels, const std::string& path)
{
    if (pixels > budget.insidePixels)
        cannotRead(path, "the pictures it embeds or names hold more pixels together than one frame can");
    budget.insidePixels -= pixels;
}

std::string markupRefusal()
{
    return "its SVG markup and style sheets (embedded pictures aside) take more than " +
        mebibytes(kMostMarkupBytes);
}

void takeMarkup(Budget& budget, int64_t bytes, const std::string& path)
{
    if (bytes > budget.markupBytes)
        cannotRead(path, markupRefusal());
    budget.markupBytes -= bytes;
}

// Expanded entities and attribute defaults are parsed, and their text laid out, as written markup
// is, at the same cost a character: they count against the markup's bound. A megabyte of text
// takes Qt's SVG reader well under a second; the hundreds of megabytes a few hundred kilobytes of
// references become take it minutes and gigabytes, and end in a crash inside its text layout.
[[noreturn]] void refuseExpansion(const std::string& path, const EntityExpansion& expansion)
{
    const int64_t characters = expansion.documentCharacters;
    cannotRead(path,
               std::string(expansion.defaultCharacters > 0
                               ? "its XML entities and attribute defaults expand it to "
                               : "its XML entities expand it to ") +
                   (characters == kCountless ? "more than " + std::to_string(kCountless)
                                             : std::to_string(characters)) +
                   " characters, more than its SVG markup and style sheets may take (" +
                   mebibytes(kMostMarkupBytes) + ")");
}

void takeDocuments(Budget& budget, int documents, const std::string& path)
{
    if (documents > budget.documents)
        cannotRead(path,
                   "the SVG documents it names, and those they name, would be read more than " +
                       std::to_string(kMostDocuments) + " times");
    budget.documents -= documents;
}

void takeNamedData(Budget& budget, int64_t bytes, const std::string& path)
{
    if (bytes > budget.namedData)
        cannotRead(path,
                   "the files it names, each time it names one, take more than " + mebibytes(kMostNamedData) +
                       " as data for the SVG reader");
    budget.namedData -= bytes;
}

Taken takenSince(const Budget& before, const Budget& after)
{
    return {before.insidePixels - after.insidePixels, before.metadataBytes - after.metadataBytes,
            before.markupBytes - after.markupBytes, before.namedData - after.namedData,
            before.documents - after.documents};
}

void takeAgain(Budget& budget, const Taken& taken, const std::string& path)
{
    takeInsidePixels(budget, taken.pixels, path);
    takeMetadata(budget, taken.metadataBytes, path);
    takeMarkup(budget, taken.markupBytes, path);
    takeNamedData(budget, taken.namedData, path);
    takeDocuments(budget, taken.documents, path);
}

// The names of a loop of documents, each after the one that names it.
std::string namesFrom(const std::vector<OpenDocument>& open, size_t first)
{
    std::string names;
    for (size_t i = first; i < open.size(); ++i)
        names.append(names.empty() ? "" : ", ").append(open[i].name);
    return names;
}

// Refuses a named file that is one of the documents being checked: the reader would read it
// inside itself until its stack runs out.
void refuseLoop(const Budget& budget, const PictureSource::Identity& named)
{
    for (size_t i = 0; i < budget.open.size(); ++i) {
        if (!(budget.open[i].identity == named))
            continue;
        const bool input = i == 0 && budget.open[0].name == budget.input;
        std::string reason = input ? "it names itself" : budget.open[i].name + ", which it names, names itself";
        if (i + 1 < budget.open.size())
            reason += " through " + namesFrom(budget.open, i + 1);
        cannotRead(budget.input, reason);
    }
}

// A picture inside an SVG document, checked as a picture of its own, whose pixels count toward
// what the document may hold.
void checkInside(PictureSource& inner, const std::string& name, const std::string& path, Budget& budget,
                 int depth)
{
    const CheckedPicture picture = check(inner, name, budget, depth + 1);
    takeInsidePixels(budget, int64_t(picture.size.width()) * picture.size.height(), path);
}

// A file a document names, opened once where Qt's reader would find it.
struct NamedFile {
    std::unique_ptr<QFile> file;
    PictureSource::Identity identity;
};

// The file, when it is there; throws when it is no regular file (a pipe, a device: /dev/zero is
// read for ever), opened without waiting for a pipe's writer.
std::optional<NamedFile> openNamed(const QString& name, const std::string& path)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat s {};
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (::stat(encoded.constData(), &s) != 0)
            return std::nullopt;
        if (S_ISREG(s.st_mode))
            cannotRead(name.toStdString(), systemReason(error));
    } else if (::fstat(fd, &s) != 0) {
        const int error = errno;
        ::close(fd);
        cannotRead(name.toStdString(), systemReason(error));
    }
    if (!S_ISREG(s.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        cannotRead(path, "it names " + name.toStdString() + ", which is no regular file");
    }
    NamedFile named{std::make_unique<QFile>(name), {uint64_t(s.st_dev), uint64_t(s.st_ino)}};
    named.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return named;
}

// The style sheet an instruction names, as the reader finds it (from the working folder, where
// a name that leads to no file names none), read once for the input; nothing where there is none.
const HeldSheets::Sheet* heldSheet(const QString& name, const std::string& path, Budget& budget)
{
    if (name.isEmpty())
        return nullptr;
    const std::optional<NamedFile> file = openNamed(QFileInfo(name).absoluteFilePath(), path);
    if (!file)
        return nullptr;
    const std::pair<uint64_t, uint64_t> key{file->identity.device, file->identity.inode};
    if (const auto held = budget.sheets->byFile.find(key); held != budget.sheets->byFile.end())
        return &held->second;
    const QByteArray css = readAtMost(*file->file, budget.markupBytes);
    if (css.size() > budget.markupBytes)
        cannotRead(path, markupRefusal());
    const QString text = QString::fromUtf8(css);
    SealedCopy copy = SealedCopy::of(css, path, name);
    const QString copyName = copy.name();
    budget.sheets->copies.push_back(std::move(copy));
    return &budget.sheets->byFile
                .emplace(key, HeldSheets::Sheet{copyName, css.size(), styleSelectors(QStringRef(&text))})
                .first->second;
}

// The most characters Qt's XML reader expands one entity to; it stops at an error past that.
int64_t mostEntityCharacters()
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
    return QXmlStreamReader().entityExpansionLimit();
#else
    return std::numeric_limits<int64_t>::max();
#endif
}

// The document's markup, style and every picture it embeds or names, as Qt's reader would take
// them.
void checkSvg(PictureSource& source, const std::string& path, Budget& budget, int depth)
{
    const QByteArray document = readAtMost(source.device(), kLargestDocumentBytes);
    if (document.size() > kLargestDocumentBytes)
        cannotRead(path, "it is an SVG document of more than " + mebibytes(kLargestDocumentBytes));
    takeDocuments(budget, 1, path);
    const int64_t most = mostEntityCharacters();
    const EntityExpansion entities = entityExpansion(document, most);
    // Before the document is read whole: reading it expands every reference.
    const int64_t growth = entities.addedCharacters;
    if (growth > budget.markupBytes)
        refuseExpansion(path, entities);
    if (entities.stopped)
        cannotRead(path,
                   "its XML entities expand past the " + std::to_string(most) +
                       " characters the SVG reader expands one to (one of them to " +
                       (entities.endless                       ? std::string("no end")
                            : entities.stoppedAt == kCountless ? "more than " + std::to_string(kCountless)
                                                               : std::to_string(entities.stoppedAt)) +
                       ")");
    const SvgContents contents = svgContents(document);
    if (growth > budget.markupBytes - contents.markupBytes)
        refuseExpansion(path, entities);
    takeMarkup(budget, contents.markupBytes + growth, path);
    int64_t selectors = contents.styleSelectors;
    // The name each instruction is written anew with: its sheet's copy, or none.
    std::vector<QString> sheets;
    for (const QString& name : contents.styleSheets) {
        const HeldSheets::Sheet* sheet = heldSheet(name, path, budget);
        sheets.push_back(sheet ? sheet->name : QString());
        if (!sheet)
            continue;
        // Parsed each time it is named.
        takeMarkup(budget, sheet->bytes, path);
        selectors += sheet->selectors;
    }
    if (selectors * contents.elements > kMostStyleMatches)
        cannotRead(path,
                   "its " + std::to_string(selectors) +
                       " style selectors would each be matched against its " +
                       std::to_string(contents.elements) + " elements");
    if (depth >= kDeepestNesting && (!contents.embedded.empty() || !contents.named.empty()))
        cannotRead(path, "its pictures hold pictures " + std::to_string(kDeepestNesting) + " deep");
    // What each name or embedded picture is replaced by in the document handed to the reader.
    std::map<QString, QByteArray> data;
    size_t replacedNames = contents.named.size();
    for (size_t i = 0; i < contents.embedded.size(); ++i) {
        PictureSource inner = PictureSource::ofBytes(contents.embedded[i]);
        checkInside(inner, path + " (embedded picture " + std::to_string(i + 1) + ")", path, budget, depth);
        // A document embedded as data names files too, which the reader reads by name as it
        // decodes it: it is handed as checked, with those files in it.
        const QByteArray held = inner.heldBytes();
        if (held == contents.embedded[i])
            continue;
        const QByteArray embedded = pictureData(held);
        takeNamedData(budget, embedded.size(), path);
        data[contents.embeddedReferences[i]] = embedded;
        ++replacedNames;
    }
    // A file named again is read again by the reader, and kept again, but looked into once here.
    struct Seen {
        Taken taken;
        QByteArray data;
    };
    std::map<QString, Seen> seen;
    for (const QString& name : contents.named) {
        // Resolved as the reader resolves it: against the document's folder when it reads the
        // document from its file.
        const QString resolved = QUrl(name).isRelative() && !source.nameBase().isEmpty()
            ? QDir(source.nameBase()).absoluteFilePath(name)
            : name;
        if (const auto again = seen.find(resolved); again != seen.end()) {
            takeAgain(budget, again->second.taken, path);
            data[name] = again->second.data;
            continue;
        }
        const Budget before = budget;
        QByteArray named = missingPictureData(resolved);
        if (const std::optional<NamedFile> file = openNamed(resolved, path)) {
            refuseLoop(budget, file->identity);
            const std::string fileName = resolved.toStdString();
            // Read whole, once: these bytes are checked, and drawn.
            const QByteArray bytes = readAtMost(*file->file, budget.namedData);
            if (bytes.size() > budget.namedData)
                takeNamedData(budget, bytes.size(), path); // refuses: its data would take more
            PictureSource inner =
                PictureSource::ofFile(bytes, file->identity, fileName, QFileInfo(resolved).absolutePath());
            checkInside(inner, fileName + " (named in " + path + ")", path, budget, depth);
            named = pictureData(inner.heldBytes());
        }
        takeNamedData(budget, named.size(), path);
        seen[resolved] = {takenSince(before, budget), named};
        data[name] = named;
    }
    QByteArray handed = document;
    if (replacedNames > 0 || !sheets.empty()) {
        std::optional<QByteArray> replaced = withNamesReplaced(document, data, replacedNames, sheets);
        if (!replaced)
            cannotRead(path, "its text is not what its encoding says, which the SVG reader refuses");
        handed = std::move(*replaced);
    }
    // What the reader reads is what was checked, whatever becomes of the files since.
    source.readFrom(std::move(handed));
}

// Checks an SVG document with its file among those being checked, so that a file it names,
// directly or through others, that is among them is found.
void checkSvgFile(PictureSource& source, const std::string& path, Budget& budget, int depth)
{
    if (!source.identity()) {
        checkSvg(source, path, budget, depth);
        return;
    }
    budget.open.push_back({*source.identity(), source.fileName()});
    checkSvg(source, path, budget, depth);
    budget.open.pop_back();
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
        checkSvgFile(source, path, budget, depth);
    else if (format == "png")
        takeMetadata(budget, pngMetadataBytes(source.device(), 0, budget.metadataBytes), path);
    else if (isIconFormat(format)) {
        const IconPictures icon = picturesInIcon(source.device(), format);
        if (icon.largest.pixels() > budget.maxPixels)
            refuseLarge(path, icon.largest.width, icon.largest.height);
        for (int64_t offset : icon.pngOffsets)
            takeMetadata(budget, pngMetadataBytes(source.device(), offset, budget.metadataBytes), path);
    } else if (format == "jpeg") {
        if (const int64_t scans = jpegScans(source.device()); scans > kMostJpegScans)
            cannotRead(path,
                       "it is a JPEG of " + std::to_string(scans) + " scans, more than the " +
                           std::to_string(kMostJpegScans) +
                           " that are read (each is decoded over the whole picture)");
    }
    // Said after the size: a header that claims more than a frame is refused for that.
    const std::string missing = missingData(source.device(), format);
    if (!source.device().seek(0))
        cannotRead(path, "it cannot be read again from its start");
    CheckedPicture picture{format, {}, {}, std::make_unique<QImageReader>(&source.device(), format)};
    picture.size = picture.reader->size();
    if (!picture.size.isValid()) {
        const std::string reason = unreadable(*picture.reader, format);
        // Qt tells no XBM whose header its reader refuses from bytes of no format.
        const QByteArray claimedFormat = format.isEmpty() ? QByteArray("xbm") : format;
        if (const std::optional<PictureSize> claim = claimedSize(source.device(), claimedFormat)) {
            if (claim->pixels() > budget.maxPixels)
                refuseLarge(path, claim->width, claim->height);
            const std::optional<int64_t> longest = longestSideRead(claimedFormat);
            if (longest && std::max(claim->width, claim->height) > *longest)
                cannotRead(path,
                           "its header claims " + std::to_string(claim->width) + "x" +
                               std::to_string(claim->height) + " pixels, a side longer than the " +
                               std::to_string(*longest) + " the " + claimedFormat.toStdString() +
                               " reader takes");
        }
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
        source.fileName_ = path;
        source.identity_ = Identity{uint64_t(s.st_dev), uint64_t(s.st_ino)};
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
    source.readFrom(std::move(bytes));
    return source;
}

PictureSource PictureSource::ofFile(QByteArray bytes, const Identity& identity, std::string fileName, QString nameBase)
{
    PictureSource source = ofBytes(std::move(bytes));
    source.identity_ = identity;
    source.fileName_ = std::move(fileName);
    source.nameBase_ = std::move(nameBase);
    return source;
}

QByteArray PictureSource::heldBytes() const
{
    if (const auto* buffer = qobject_cast<const QBuffer*>(device_.get()))
        return buffer->data();
    return {};
}

void PictureSource::readFrom(QByteArray bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    device_ = std::move(buffer);
    nameBase_.clear();
}

CheckedPicture checkPicture(PictureSource& source, const std::string& path, int64_t maxPixels)
{
    // Kept while the reader reads: it reads the sheets, those of the documents in the document
    // too, while the document's size is read, and again if it is read anew.
    HeldSheets sheets;
    Budget budget(maxPixels, path, sheets);
    CheckedPicture picture = check(source, path, budget, 0);
    picture.styleSheets = std::move(sheets.copies);
    return picture;
}

} // namespace Pelqa::PictureFiles
