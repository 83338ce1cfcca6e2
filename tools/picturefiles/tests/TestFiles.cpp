#include "tools/picturefiles/tests/TestFiles.h"

#include <QBuffer>
#include <QImageWriter>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Pelqa::PictureTest {

namespace fs = std::filesystem;

ToolRun run(const std::string& command, const std::string& shellPrefix)
{
    const auto start = std::chrono::steady_clock::now();
    ToolRun r{Pelqa::PluginTest::runShell(shellPrefix + " " + command + " 2>&1")};
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    r.peakMiB = after.ru_maxrss / 1024;
    return r;
}

double secondsAllowed()
{
#ifdef PELQA_SANITIZED
    return 30;
#else
    return 5;
#endif
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

Scratch::Scratch()
{
    std::string pattern = (fs::temp_directory_path() / "picturefiles-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

Scratch::~Scratch()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba(state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF, 255));
        }
    return image;
}

std::string writeNoise(const Scratch& scratch, const std::string& name, int width, int height)
{
    const std::string path = scratch / name;
    if (!noise(width, height).save(QString::fromStdString(path)))
        throw std::runtime_error("cannot save " + path);
    return path;
}

void be32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

void le16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void le32(std::string& out, uint32_t v)
{
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

namespace {

// gzipOf's CRC-32 is computed up to this much data.
constexpr uint64_t kLargestChecked = 16 << 20;

uint32_t crc32(const std::string& bytes)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Bits packed from the least significant end of each byte, as deflate packs them.
class BitWriter {
public:
    void put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1u);
    }
    // A Huffman code goes most significant bit first.
    void code(uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1u);
    }
    void zeroBits(uint64_t count)
    {
        for (; count > 0 && used_ % 8 != 0; --count)
            bit(0);
        bytes_.append(size_t(count / 8), '\0');
        used_ += count / 8 * 8;
        for (count %= 8; count > 0; --count)
            bit(0);
    }
    const std::string& bytes() const { return bytes_; }

private:
    void bit(uint32_t b)
    {
        if (used_ % 8 == 0)
            bytes_ += '\0';
        bytes_.back() = char(uint8_t(bytes_.back()) | b << (used_ % 8));
        ++used_;
    }
    std::string bytes_;
    uint64_t used_ = 0;
};

// The Adler-32 of prefix and count copies of byte, the copies summed in closed form.
uint32_t adler32(const std::string& prefix, uint8_t byte, uint64_t count)
{
    constexpr uint64_t m = 65521;
    uint64_t a = 1, b = 0;
    for (unsigned char c : prefix) {
        a = (a + c) % m;
        b = (b + a) % m;
    }
    // b gains count * a + byte * count * (count + 1) / 2; a gains count * byte.
    uint64_t x = count, y = count + 1;
    (x % 2 == 0 ? x : y) /= 2;
    b = (b + count % m * a + byte * ((x % m) * (y % m) % m)) % m;
    a = (a + count % m * byte) % m;
    return uint32_t(b << 16 | a);
}

} // namespace

std::string deflateOf(const std::string& prefix, uint8_t byte, uint64_t count)
{
    const int before = byte, after = 255 - byte;
    if (count == 0 || (before > 0 && before < 11) || (after > 0 && after < 11))
        throw std::invalid_argument("deflateOf: a byte whose runs of unused literals code 18 can say");
    BitWriter w;
    if (!prefix.empty()) {
        w.put(0, 1); // not the last block
        w.put(1, 2); // with the fixed codes
        for (unsigned char c : prefix) {
            if (c < 144)
                w.code(0x30 + c, 8);
            else
                w.code(0x190 + (c - 144), 9);
        }
        w.code(0, 7); // the block's end
    }
    w.put(1, 1);  // the last block
    w.put(2, 2);  // with codes of its own
    w.put(29, 5); // 286 literal and length codes
    w.put(0, 5);  // one distance code
    w.put(14, 4); // 18 code length codes
    // Code length codes in the order the format lists them: 18 gets 1 bit, 2 and 1 get 2 bits.
    for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
        w.put(symbol == 18 ? 1 : symbol == 2 || symbol == 1 ? 2 : 0, 3);
    // Their codes: 18 -> 0, 1 -> 10, 2 -> 11. Code lengths: the literal byte and the block's end
    // get 2 bits, the length 258 (285) 1 bit, the one distance code 1 bit, everything else none.
    const auto length2 = [&] { w.code(3, 2); };
    const auto length1 = [&] { w.code(2, 2); };
    // Code 18 says 11 to 138 unused codes.
    const auto unused = [&](int n) {
        while (n > 0) {
            int take = std::min(n, 138);
            if (n - take > 0 && n - take < 11)
                take = n - 11;
            w.code(0, 1), w.put(uint32_t(take - 11), 7);
            n -= take;
        }
    };
    unused(before);
    length2(); // the literal byte
    unused(after);
    length2();  // the block's end (256)
    unused(28); // lengths 257 to 284
    length1();  // length 258 (285)
    length1();  // distance 1
    // Their codes: 285 -> 0, the literal -> 10, the end -> 11; the distance code is 0.
    w.code(2, 2);
    const uint64_t copies = (count - 1) / 258;
    w.zeroBits(2 * copies);
    for (uint64_t i = 0; i < (count - 1) % 258; ++i)
        w.code(2, 2);
    w.code(3, 2);
    return w.bytes();
}

std::string zlibOf(const std::string& prefix, uint8_t byte, uint64_t count)
{
    std::string stream = "\x78\x01" + deflateOf(prefix, byte, count);
    be32(stream, adler32(prefix, byte, count));
    return stream;
}

std::string gzipOf(const std::string& prefix, uint8_t byte, uint64_t count)
{
    // Magic, deflate, no flags, no time, no extra flags, an unknown system.
    std::string stream("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    stream += deflateOf(prefix, byte, count);
    le32(stream, count <= kLargestChecked ? crc32(prefix + std::string(count, char(byte))) : 0);
    le32(stream, uint32_t(prefix.size() + count));
    return stream;
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    be32(chunk, uint32_t(data.size()));
    chunk += type + data;
    be32(chunk, crc32(type + data));
    return chunk;
}

std::string pngOf(uint32_t width, uint32_t height, bool pixels, const std::string& chunksBefore)
{
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const uint64_t rows = uint64_t(height) * (1 + 4 * uint64_t(width)); // a filter byte a row
    const std::string data = pixels ? zlibOf({}, 0, rows)
                                    : std::string("x\x9c"
                                                  "c`\x80\x01\x00\x00\n\x00\x01",
                                                  11);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + chunksBefore + pngChunk("IDAT", data) +
        pngChunk("IEND", "");
}

std::string gifOf(uint16_t width, uint16_t height)
{
    std::string gif = "GIF89a";
    le16(gif, width);
    le16(gif, height);
    gif += std::string("\xf7\0\0", 3); // a global table of 256 colours
    for (int i = 0; i < 256; ++i)
        gif.append(3, char(i));
    gif += ',';
    le16(gif, 0);
    le16(gif, 0);
    le16(gif, width);
    le16(gif, height);
    gif += std::string("\0\x08", 2); // no local table; 8-bit LZW codes
    std::string data;
    uint32_t bits = 0;
    int used = 0;
    const auto put = [&](uint32_t code) {
        bits |= code << used;
        for (used += 9; used >= 8; used -= 8, bits >>= 8)
            data += char(bits & 0xFF);
    };
    for (int i = 0; i < width * height; ++i) {
        if (i % 250 == 0)
            put(256); // clear
        put(uint32_t(i % 256));
    }
    put(257); // the end
    if (used > 0)
        data += char(bits & 0xFF);
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t length = std::min<size_t>(255, data.size() - i);
        gif += char(length);
        gif += data.substr(i, length);
    }
    return gif + std::string("\0;", 2);
}

std::string icoHolding(const std::string& image)
{
    std::string file;
    le16(file, 0);
    le16(file, 1); // an icon
    le16(file, 1); // one entry
    file += std::string("\0\0\0\0", 4);
    le16(file, 1);  // planes
    le16(file, 32); // bits per pixel
    le32(file, uint32_t(image.size()));
    le32(file, 22);
    return file + image;
}

std::string iconBitmap(uint32_t width, uint32_t height)
{
    std::string header;
    le32(header, 40);
    le32(header, width);
    le32(header, 2 * height);
    le16(header, 1);
    le16(header, 32);
    header.append(24, '\0');
    return header + std::string(64, '\0');
}

std::string jpegWithScans(int scans)
{
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(white);
    // In entropy-coded data 0xFF is followed by 0 or a restart marker: the last 0xFFDA starts
    // the last scan, which the end-of-image marker ends.
    const int last = bytes.lastIndexOf("\xFF\xDA");
    const QByteArray scan = bytes.mid(last, bytes.size() - 2 - last);
    return (bytes.left(bytes.size() - 2) + scan.repeated(scans - 10) + "\xFF\xD9").toStdString();
}

} // namespace Pelqa::PictureTest
