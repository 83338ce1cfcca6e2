#include "tools/picturefiles/PngMetadata.h"

#include "tools/picturefiles/BoundedInflate.h"
#include "tools/picturefiles/ByteOrder.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace Pelqa::PictureFiles {

namespace {

// Where the compressed part of a chunk's data starts, or -1 when it holds none: after the
// keyword's end and a method byte (zTXt, iCCP); for iTXt after the keyword, a flag that says
// whether the text is compressed, a method byte, a language tag and a translated keyword.
int compressedStart(const char* type, const QByteArray& data)
{
    int at = data.indexOf('\0');
    if (at < 0)
        return -1;
    if (std::memcmp(type, "iTXt", 4) != 0)
        return at + 2;
    if (at + 1 >= data.size() || data[at + 1] == 0)
        return -1;
    at = data.indexOf('\0', at + 3); // the language tag's end
    if (at < 0)
        return -1;
    at = data.indexOf('\0', at + 1); // the translated keyword's end
    return at < 0 ? -1 : at + 1;
}

bool isMetadata(const char* type)
{
    for (const char* kept : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT"})
        if (std::memcmp(type, kept, 4) == 0)
            return true;
    return false;
}

} // namespace

int64_t pngMetadataBytes(QIODevice& device, int64_t offset, int64_t limit)
{
    int64_t total = 0;
    // After the eight-byte signature: chunks of a length, a type, the data and a CRC.
    for (int64_t at = offset + 8; total <= limit;) {
        char head[8];
        // Only within the file: a memory device warns of a seek beyond its end.
        if (at + 8 > device.size() || !device.seek(at) || device.read(head, 8) != 8)
            break;
        const int64_t length = be32(head);
        const char* type = head + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += 12 + length;
        if (!isMetadata(type))
            continue;
        total += length;
        if (total > limit || std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "sPLT", 4) == 0)
            continue;
        const QByteArray data = device.read(length);
        const int start = compressedStart(type, data);
        if (start < 0 || start >= data.size())
            continue;
        BoundedInflate inflate(BoundedInflate::Wrapper::Zlib, limit - total, nullptr);
        inflate.feed(data.constData() + start, data.size() - start);
        total += inflate.inflated();
        if (inflate.state() == BoundedInflate::State::TooLarge)
            total = limit + 1;
    }
    return std::min(total, limit + 1);
}

} // namespace Pelqa::PictureFiles
