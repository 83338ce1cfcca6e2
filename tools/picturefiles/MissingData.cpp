#include "tools/picturefiles/MissingData.h"

#include "tools/picturefiles/ByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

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
    // At most 2^31 x 2^16 bits a row; the rows together may pass what 64 bits hold, and
    // saturate.
    const int64_t stride = (width * bits + 31) / 32 * 4;
    const int64_t before = int64_t(le32(head + 10)) + (width * bits + 7) / 8;
    const int64_t needed = height - 1 > (std::numeric_limits<int64_t>::max() - before) / stride
        ? std::numeric_limits<int64_t>::max()
        : before + stride * (height - 1);
    return device.size() < needed ? endsAt(device.size(), needed) : std::string();
}

// "GIF87a" or "GIF89a", a 7-byte screen descriptor whose byte 4 flags a global colour table of
// 3 * 2^(n+1) bytes; then extensions (0x21, a label, sub-blocks) before the first picture (0x2C,
// a 9-byte descriptor, a local table flagged the same way in its last byte, the LZW code size and
// sub-blocks). Sub-blocks are a length byte and that many bytes; a length of 0 ends them. Read in
// order, through the device's own buffer.
std::string missingGif(QIODevice& device)
{
    char scratch[768];
    const auto skip = [&](int64_t bytes) {
        for (int64_t piece; bytes > 0; bytes -= piece) {
            piece = std::min<int64_t>(bytes, sizeof scratch);
            if (device.read(scratch, piece) != piece)
                return false;
        }
        return true;
    };
    const auto next = [&]() -> int {
        char c;
        return device.getChar(&c) ? uint8_t(c) : -1;
    };
    const auto table = [](int flags) { return flags & 0x80 ? 3 * (int64_t(2) << (flags & 7)) : 0; };
    // Whether the terminating 0 comes.
    const auto subBlocks = [&] {
        for (;;) {
            const int length = next();
            if (length <= 0)
                return length == 0;
            if (!skip(length))
                return false;
        }
    };
    if (!device.seek(0) || !skip(10))
        return {};
    const int screen = next();
    if (screen < 0 || !skip(2 + table(screen)))
        return {};
    const std::string cut = "its picture's data ends before the picture does";
    for (int block; (block = next()) >= 0;) {
        if (block == 0x21) {
            if (next() < 0 || !subBlocks())
                return cut;
        } else if (block == 0x2C) {
            if (!skip(8))
                return cut;
            const int flags = next();
            return flags < 0 || !skip(table(flags) + 1) || !subBlocks() ? cut : std::string();
        } else {
            return {}; // the trailer or a damaged block: the reader says so itself
        }
    }
    return cut;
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
