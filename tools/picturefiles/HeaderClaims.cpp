#include "tools/picturefiles/HeaderClaims.h"

#include "tools/picturefiles/ByteOrder.h"

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <limits>

namespace Pelqa::PictureFiles {

namespace {

// A decimal number at `at`, saturated; nothing when none starts there.
std::optional<int64_t> number(const QByteArray& text, int& at)
{
    if (at >= text.size() || !std::isdigit(uint8_t(text[at])))
        return std::nullopt;
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(uint8_t(text[at])); ++at) {
        const int digit = text[at] - '0';
        value = value > (most - digit) / 10 ? most : value * 10 + digit;
    }
    return value;
}

// Blanks, and in the PBM family comments from '#' to the line's end.
void skipBlanks(const QByteArray& text, int& at, bool comments)
{
    while (at < text.size()) {
        if (std::isspace(uint8_t(text[at])))
            ++at;
        else if (comments && text[at] == '#')
            while (at < text.size() && text[at] != '\n')
                ++at;
        else
            break;
    }
}

std::optional<PictureSize> twoNumbers(const QByteArray& text, int at, bool comments)
{
    skipBlanks(text, at, comments);
    const std::optional<int64_t> width = number(text, at);
    skipBlanks(text, at, comments);
    const std::optional<int64_t> height = number(text, at);
    if (!width || !height)
        return std::nullopt;
    return PictureSize{*width, *height};
}

// The number of the first line "#define <name><side> <number>".
std::optional<int64_t> xbmDefine(const QByteArray& text, const char* side)
{
    for (int line = text.indexOf("#define"); line >= 0; line = text.indexOf("#define", line + 1)) {
        const int end = text.indexOf('\n', line);
        const QByteArray define = text.mid(line, end < 0 ? -1 : end - line);
        int at = define.indexOf(side);
        if (at < 0)
            continue;
        at += int(std::strlen(side));
        const int name = at;
        skipBlanks(define, at, false);
        if (at == name)
            continue;
        if (const std::optional<int64_t> value = number(define, at))
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> claimedSize(QIODevice& device, const QByteArray& format)
{
    if (!device.seek(0))
        return std::nullopt;
    const QByteArray head = device.read(4096);
    if (format == "bmp") {
        // A 14-byte file header, then the info header's size: 12 for the old core header with
        // 16-bit sides, more for the later ones with 32-bit signed sides (a negative height means
        // rows top first).
        if (head.size() < 26)
            return std::nullopt;
        if (le32(head.constData() + 14) == 12)
            return PictureSize{le16(head.constData() + 18), le16(head.constData() + 20)};
        return PictureSize{std::abs(int64_t(int32_t(le32(head.constData() + 18)))),
                           std::abs(int64_t(int32_t(le32(head.constData() + 22))))};
    }
    if (format == "png") {
        // The signature, then the IHDR chunk's length and type, then its 32-bit sides.
        if (head.size() < 24 || head.mid(12, 4) != "IHDR")
            return std::nullopt;
        return PictureSize{be32(head.constData() + 16), be32(head.constData() + 20)};
    }
    if (format == "xbm") {
        const std::optional<int64_t> width = xbmDefine(head, "_width");
        const std::optional<int64_t> height = xbmDefine(head, "_height");
        if (!width || !height)
            return std::nullopt;
        return PictureSize{*width, *height};
    }
    if (format == "pbm" || format == "pgm" || format == "ppm")
        return head.size() > 2 ? twoNumbers(head, 2, true) : std::nullopt; // after "P1" to "P6"
    if (format == "xpm") {
        // The first string of the array holds width, height, colours and characters per pixel.
        const int array = head.indexOf('{');
        const int string = array < 0 ? -1 : head.indexOf('"', array);
        return string < 0 ? std::nullopt : twoNumbers(head, string + 1, false);
    }
    return std::nullopt;
}

std::optional<int64_t> longestSideRead(const QByteArray& format)
{
    // libpng refuses a side past its user limit, which Qt leaves at libpng's default.
    if (format == "png")
        return 1000000;
    // Qt's own readers of these refuse a side past the largest 16-bit signed number.
    if (format == "pbm" || format == "pgm" || format == "ppm" || format == "xbm" || format == "xpm")
        return 32767;
    return std::nullopt;
}

} // namespace Pelqa::PictureFiles
