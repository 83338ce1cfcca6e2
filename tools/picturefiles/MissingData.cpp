#include "tools/picturefiles/MissingData.h"

#include "tools/picturefiles/ByteOrder.h"

#include <cstdint>
#include <cstdlib>

namespace Pelqa::PictureFiles {

namespace {

std::string endsAt(int64_t size, int64_t needed)
{
    return "it ends after " + std::to_string(size) + " bytes, before its pixels do (" +
        std::to_string(needed) + " bytes)";
}

// A 14-byte file header whose bytes 10 to 13 say where the rows start, then an info header: the
// old core one (12 bytes: 16-bit sides, bits per pixel at 24) or a later one (32-bit signed
// sides, bits per pixel at 28, compression at 30). Rows are padded to four bytes; the last one's
// padding may be left out.
std::string missingBmp(QIODevice& device)
{
    char head[34];
    if (!device.seek(0) || device.read(head, sizeof head) != sizeof head)
        return {};
    const bool core = le32(head + 14) == 12;
    const int64_t width = core ? le16(head + 18) : std::abs(int64_t(int32_t(le32(head + 18))));
    const int64_t height = core ? le16(head + 20) : std::abs(int64_t(int32_t(le32(head + 22))));
    const int64_t bits = le16(head + (core ? 24 : 28));
    // Run-length and embedded JPEG or PNG data say nothing of their length here.
    if (!core && le32(head + 30) != 0 && le32(head + 30) != 3)
        return {};
    if (width == 0 || height == 0 || bits == 0)
        return {};
    const int64_t stride = (width * bits + 31) / 32 * 4;
    const int64_t needed = le32(head + 10) + stride * (height - 1) + (width * bits + 7) / 8;
    return device.size() < needed ? endsAt(device.size(), needed) : std::string();
}

// "GIF87a" or "GIF89a", a 7-byte screen descriptor whose byte 4 flags a global colour table of
// 3 * 2^(n+1) bytes; then extensions (0x21, a label, sub-blocks) before the first picture (0x2C,
// a 9-byte descriptor, a local table flagged the same way in its last byte, the LZW code size and
// sub-blocks). Sub-blocks are a length byte and that many bytes; a length of 0 ends them.
std::string missingGif(QIODevice& device)
{
    const int64_t size = device.size();
    auto byteAt = [&](int64_t at) -> int {
        char c;
        return device.seek(at) && device.getChar(&c) ? uint8_t(c) : -1;
    };
    auto table = [](int flags) { return flags & 0x80 ? 3 * (int64_t(2) << (flags & 7)) : 0; };
    auto afterSubBlocks = [&](int64_t at) -> int64_t {
        for (int length; (length = byteAt(at)) > 0;)
            at += 1 + length;
        return byteAt(at) == 0 ? at + 1 : -1;
    };
    const int screen = byteAt(10);
    if (screen < 0)
        return {};
    for (int64_t at = 13 + table(screen); at < size;) {
        const int block = byteAt(at);
        if (block == 0x21) {
            at = afterSubBlocks(at + 2);
        } else if (block == 0x2C) {
            const int flags = byteAt(at + 9);
            if (flags < 0)
                break;
            return afterSubBlocks(at + 10 + table(flags) + 1) < 0
                ? "its picture's data ends before the picture does"
                : std::string();
        } else {
            return {}; // the trailer or a damaged block: the reader says so itself
        }
        if (at < 0)
            break;
    }
    return "its picture's data ends before the picture does";
}

} // namespace

std::string missingData(QIODevice& device, const QByteArray& format)
{
    if (format == "bmp")
        return missingBmp(device);
    if (format == "gif")
        return missingGif(device);
    return {};
}

} // namespace Pelqa::PictureFiles
