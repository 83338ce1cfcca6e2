#include "tools/picturefiles/IconContents.h"

#include "tools/picturefiles/ByteOrder.h"

#include <algorithm>
#include <cstdlib>

namespace Pelqa::PictureFiles {

namespace {

// The eight-byte PNG signature, then the IHDR chunk's length and type; its width and height
// follow as 32-bit big-endian numbers at offsets 16 and 20.
constexpr char kPngStart[] = "\x89PNG\r\n\x1a\n";

// Only within the file: a memory device warns of a seek beyond its end.
bool readAt(QIODevice& file, int64_t offset, char* into, int64_t size)
{
    return offset + size <= file.size() && file.seek(offset) && file.read(into, size) == size;
}

PictureSize larger(PictureSize a, PictureSize b)
{
    return b.pixels() > a.pixels() ? b : a;
}

// Counts the picture stored at offset: a PNG by the size its header gives; otherwise, when
// bitmapHeader, a BITMAPINFOHEADER whose height counts the colour rows and the mask rows.
void notePicture(IconPictures& pictures, QIODevice& file, int64_t offset, bool bitmapHeader)
{
    char head[24];
    if (!readAt(file, offset, head, sizeof head))
        return;
    if (std::equal(kPngStart, kPngStart + 8, head)) {
        pictures.largest = larger(pictures.largest, {be32(head + 16), be32(head + 20)});
        pictures.pngOffsets.push_back(offset);
    } else if (bitmapHeader) {
        const int64_t width = int32_t(le32(head + 4)), height = int32_t(le32(head + 8));
        pictures.largest = larger(pictures.largest, {std::abs(width), std::abs(height) / 2});
    }
}

// ICO and CUR: a six-byte header (reserved 0, type 1 or 2, count), then 16-byte entries of width,
// height (0 meaning 256), colours, reserved, two 16-bit fields, the data's size and its offset.
IconPictures picturesInIco(QIODevice& file)
{
    IconPictures pictures;
    char header[6];
    if (!readAt(file, 0, header, sizeof header))
        return pictures;
    const uint32_t count = le16(header + 4);
    QByteArray entries(int(count) * 16, Qt::Uninitialized);
    if (!readAt(file, 6, entries.data(), entries.size()))
        return pictures;
    for (uint32_t i = 0; i < count; ++i) {
        const char* e = entries.constData() + 16 * i;
        const int64_t w = uint8_t(e[0]) ? uint8_t(e[0]) : 256, h = uint8_t(e[1]) ? uint8_t(e[1]) : 256;
        pictures.largest = larger(pictures.largest, {w, h});
        notePicture(pictures, file, le32(e + 12), true);
    }
    return pictures;
}

// ICNS: "icns" and the file's length, then elements of a four-letter type, a 32-bit big-endian
// length that counts its own eight bytes, and the data; PNG data is decoded at its own size.
IconPictures picturesInIcns(QIODevice& file)
{
    IconPictures pictures;
    char header[8];
    if (!readAt(file, 0, header, sizeof header))
        return pictures;
    const int64_t end = std::min<int64_t>(be32(header + 4), file.size());
    // A real icon holds a few dozen elements; a file of millions of tiny ones is not read through.
    int elements = 0;
    for (int64_t at = 8; at + 8 <= end && elements++ < 4096;) {
        char element[8];
        if (!readAt(file, at, element, sizeof element))
            break;
        const int64_t length = be32(element + 4);
        if (length < 8)
            break;
        notePicture(pictures, file, at + 8, false);
        at += length;
    }
    return pictures;
}

} // namespace

bool isIconFormat(const QByteArray& format)
{
    return format == "ico" || format == "cur" || format == "icns";
}

IconPictures picturesInIcon(QIODevice& file, const QByteArray& format)
{
    if (format == "ico" || format == "cur")
        return picturesInIco(file);
    if (format == "icns")
        return picturesInIcns(file);
    return {};
}

} // namespace Pelqa::PictureFiles
