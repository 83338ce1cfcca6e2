#pragma once
// The checks a picture passes before Qt decodes it. Qt's readers decode whatever a file claims:
// a header's size, a PNG's compressed text, a gzip-compressed SVG, the pictures an SVG embeds;
// a file of a megabyte can take gigabytes and minutes, and then fail without a word about the
// file. What each may take is bounded here, by reading headers, walking chunks and inflating
// against a limit, before the reader sees any of it.

#include "tools/picturefiles/SealedCopy.h"

#include <QByteArray>
#include <QIODevice>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pelqa::PictureFiles {

// The bytes of one input as the reader will take them: a regular file where it lies; a pipe or
// a device read whole first, so that it can be looked into before it is decoded; what a gzip
// wrapper holds once it has been inflated.
class PictureSource {
public:
    // Throws std::runtime_error "cannot read the picture <path>: <reason>" for a name that is
    // missing, a folder, or cannot be opened, and for a pipe or a device that sends more than
    // 256 MiB (/dev/zero).
    static PictureSource open(const std::string& path);
    static PictureSource ofBytes(QByteArray bytes);
    // The same file, read from bytes (what its gzip wrapper holds): Qt's SVG reader resolves the
    // names in a document it reads from bytes against the working folder.
    void readFrom(QByteArray bytes);

    // Which file it is, however it was named: a regular file's device and inode.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Identity& other) const { return device == other.device && inode == other.inode; }
    };
    // A file another names, read whole once: its bytes are checked and then handed on in place of
    // its name, so that what is drawn is what was checked.
    static PictureSource ofFile(QByteArray bytes, const Identity& identity, std::string fileName, QString nameBase);

    QIODevice& device() { return *device_; }
    // What a source read from bytes holds now (an SVG document's as its check leaves it, with the
    // bytes of the files it names in place of their names); nothing for a file.
    QByteArray heldBytes() const;
    // The regular file it reads, as it was named; nothing for a pipe, a device or bytes.
    const std::optional<Identity>& identity() const { return identity_; }
    const std::string& fileName() const { return fileName_; }
    // The folder against which Qt's SVG reader resolves the relative picture names of a document
    // it reads from this source: the file's own, or none (the working folder) for bytes.
    const QString& nameBase() const { return nameBase_; }

private:
    std::unique_ptr<QIODevice> device_;
    QString nameBase_;
    std::optional<Identity> identity_;
    std::string fileName_;
};

// A picture that passed: its format (told by its content), its size, and a reader that has read
// its header and decodes the rest; for an SVG document, the style sheets it and the documents in
// it name, as checked, which the reader reads (SealedCopy.h) and which are kept until it is gone.
struct CheckedPicture {
    QByteArray format;
    QSize size;
    std::vector<SealedCopy> styleSheets;
    std::unique_ptr<QImageReader> reader;
};

// Checks what source holds, path naming it in refusals: the size its header claims, at most
// maxPixels, and each side at most what Qt's reader takes; for a gzip wrapper, what it inflates
// to; for an SVG document, its markup, the entities it declares, and every picture it embeds or
// names, checked the same way (a document that names itself, directly or through others, is
// refused), after which source holds the document the SVG reader is handed, every file it names
// read once and written into it (NamedPictures.h), every style sheet it names read once and
// named by its copy; for a PNG (an icon's included), the text and profiles it inflates; for an icon,
// every picture inside; for a JPEG, the number of its scans. Throws std::runtime_error "the
// picture <path> (<w>x<h>) is larger than one frame can be for the drawing process" or "cannot
// read the picture <path>: <reason>".
CheckedPicture checkPicture(PictureSource& source, const std::string& path, int64_t maxPixels);

} // namespace Pelqa::PictureFiles
