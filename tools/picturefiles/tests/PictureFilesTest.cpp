// ofx-render, ae-render and child-render with pictures a user could give them: a small file that
// would decode into a huge picture is refused before it is decoded, whatever its format and
// name, and a write that fails for want of room names the cause and leaves the previous picture
// whole. One table per shape, a row per tool and case.

#include "plugins/testsupport/ShellRun.h"
#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/IconContents.h"
#include "tools/picturefiles/PictureFiles.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

struct ToolRun : Pelqa::PluginTest::ShellRun {
    // Peak resident memory of the tool and what it started, in MiB.
    long peakMiB = 0;
};

ToolRun run(const std::string& command, const std::string& shellPrefix = {})
{
    ToolRun r{Pelqa::PluginTest::runShell(shellPrefix + " " + command + " 2>&1")};
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    r.peakMiB = after.ru_maxrss / 1024;
    return r;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "picturefiles-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A picture of noise: its drawing is a large file.
std::string writePicture(const Scratch& scratch, const char* name, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba(state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF, 255));
        }
    const std::string path = scratch / name;
    image.save(QString::fromStdString(path));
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

// A zlib stream of count zero bytes, about a thousandth of their size: one deflate block with
// its own codes (RFC 1951), in which a literal 0 is followed by copies of 258 bytes at distance 1
// of two bits each. Writing it takes milliseconds where a compressor would read every byte.
std::string zlibOfZeros(uint64_t count)
{
    BitWriter w;
    w.put(1, 1);  // the last block
    w.put(2, 2);  // with codes of its own
    w.put(29, 5); // 286 literal and length codes
    w.put(0, 5);  // one distance code
    w.put(14, 4); // 18 code length codes
    // Code length codes in the order the format lists them: 18 gets 1 bit, 2 and 1 get 2 bits.
    for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
        w.put(symbol == 18 ? 1 : symbol == 2 || symbol == 1 ? 2 : 0, 3);
    // Their codes: 18 -> 0, 1 -> 10, 2 -> 11. Code lengths: the literal 0 and the block's end get
    // 2 bits, the length 258 (285) 1 bit, the one distance code 1 bit, everything else none.
    const auto length2 = [&] { w.code(3, 2); };
    const auto length1 = [&] { w.code(2, 2); };
    const auto zeros = [&](int n) { w.code(0, 1), w.put(uint32_t(n - 11), 7); };
    length2();              // literal 0
    zeros(138), zeros(117); // literals 1 to 255
    length2();              // the block's end (256)
    zeros(28);              // lengths 257 to 284
    length1();              // length 258 (285)
    length1();              // distance 1
    // Their codes: 285 -> 0, literal 0 -> 10, the end -> 11; the distance code is 0.
    w.code(2, 2);
    const uint64_t copies = (count - 1) / 258;
    w.zeroBits(2 * copies);
    for (uint64_t i = 0; i < (count - 1) % 258; ++i)
        w.code(2, 2);
    w.code(3, 2);
    std::string stream = "\x78\x01" + w.bytes();
    const uint32_t adler = uint32_t(count % 65521) << 16 | 1u; // the Adler-32 of zero bytes
    be32(stream, adler);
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

// A width x height 8-bit RGBA PNG of transparent black; with pixels false only its header and the
// start of its data: a small file that claims a huge picture.
std::string pngOf(uint32_t width, uint32_t height, bool pixels)
{
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const uint64_t rows = uint64_t(height) * (1 + 4 * uint64_t(width)); // a filter byte a row
    const std::string data = pixels ? zlibOfZeros(rows)
                                    : std::string("x\x9c"
                                                  "c`\x80\x01\x00\x00\n\x00\x01",
                                                  11);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", data) + pngChunk("IEND", "");
}

// An icon file whose one entry says 256x256 (a 0 in the directory) and holds image.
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

// A bitmap header as an icon holds it (its height counts the mask's rows too) and a few pixels.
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

struct HugeCase {
    std::string name;
    Tool tool;
    const char* file;
    std::string bytes;
};

void PrintTo(const HugeCase& c, std::ostream* out)
{
    *out << c.name;
}

class HugePicture : public testing::TestWithParam<HugeCase> {};

TEST_P(HugePicture, IsRefusedBeforeItIsDecoded)
{
    const HugeCase& c = GetParam();
    Scratch scratch;
    const std::string picture = scratch / c.file;
    std::ofstream(picture, std::ios::binary) << c.bytes;
    const auto start = std::chrono::steady_clock::now();
    const ToolRun r = run(toolCommandLine(c.tool, picture, scratch / "out.png"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("the picture " + picture + " (20000x20000) is larger than one frame can be"),
              std::string::npos)
        << r.out;
    // Decoding it would take 1.6 GB and seconds: the tool (and the child it may have started) stay
    // far below. The sanitizers' own reservations are not resident memory; their start is slow.
    EXPECT_LT(r.peakMiB, 500) << r.out;
#ifdef PELQA_SANITIZED
    EXPECT_LT(took, std::chrono::seconds(30));
#else
    EXPECT_LT(took, std::chrono::seconds(5));
#endif
    EXPECT_FALSE(fs::exists(scratch / "out.png"));
}

std::vector<HugeCase> hugeCases()
{
    const std::string claim = pngOf(20000, 20000, false);
    const std::string icon = icoHolding(pngOf(20000, 20000, true));
    const std::string bitmap = icoHolding(iconBitmap(20000, 20000));
    std::vector<HugeCase> cases;
    for (const auto& [tool, name] :
         {std::pair{Tool::OfxRender, std::string("ofx")}, std::pair{Tool::AeRender, std::string("ae")},
          std::pair{Tool::ChildRender, std::string("child")}}) {
        // The size a PNG's header claims.
        cases.push_back({name + "_png_claim", tool, "huge.png", claim});
        // An icon whose directory says 256x256, holding a PNG that decodes to 20000x20000.
        cases.push_back({name + "_icon_holding_png", tool, "huge.ico", icon});
        cases.push_back({name + "_icon_named_png", tool, "icon.png", icon});
        // An icon's bitmap whose own header says 20000x20000.
        cases.push_back({name + "_icon_holding_bitmap", tool, "bitmap.ico", bitmap});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, HugePicture, testing::ValuesIn(hugeCases()),
                         [](const testing::TestParamInfo<HugeCase>& row) { return row.param.name; });

// Icon files as the check reads them, ICNS included, which only an image plug-in not every
// machine has reads: the largest picture inside, by its own header.
TEST(IconContents, TheLargestPictureInsideCounts)
{
    std::string icns = "icns";
    const std::string element = pngOf(20000, 20000, false);
    be32(icns, uint32_t(8 + 8 + element.size()));
    icns += "ic10";
    be32(icns, uint32_t(8 + element.size()));
    icns += element;
    const struct {
        const char* format;
        std::string bytes;
        int64_t width, height;
    } cases[] = {
        {"ico", icoHolding(pngOf(20000, 20000, false)), 20000, 20000},
        {"ico", icoHolding(iconBitmap(1000, 800)), 1000, 800},
        {"ico", icoHolding(std::string(8, '\0')), 256, 256}, // the directory's size
        {"icns", icns, 20000, 20000},
        // A claim whose pixel count passes any 64-bit integer still counts as the largest.
        {"ico", icoHolding(pngOf(0xFFFFFFFF, 0xFFFFFFFF, false)), 0xFFFFFFFF, 0xFFFFFFFF},
        {"png", pngOf(20000, 20000, false), 0, 0}, // no icon: the reader's own size holds
    };
    for (const auto& c : cases) {
        QByteArray bytes = QByteArray::fromStdString(c.bytes);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const Pelqa::PictureFiles::PictureSize size =
            Pelqa::PictureFiles::largestPictureInIcon(buffer, c.format);
        EXPECT_EQ(size.width, c.width) << c.format;
        EXPECT_EQ(size.height, c.height) << c.format;
    }
}

// A picture given through a pipe is read as the writer sends it, once: the tool never waits for
// a second writer.
TEST(ReadPicture, FromAPipeIsReadOnce)
{
    Scratch scratch;
    const std::string pipe = scratch / "frame.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << pngOf(4, 3, true); });
    auto reading = std::async(std::launch::async, [&] { return Pelqa::PictureFiles::readPicture(pipe, 1000); });
    const bool done = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    writer.join();
    if (!done)
        std::ofstream(pipe, std::ios::binary).close(); // the second writer the reader waits for
    ASSERT_TRUE(done) << "the reader waits for a second writer";
    EXPECT_EQ(reading.get().size(), QSize(4, 3));
}

struct FullCase {
    const char* name;
    Tool tool;
    // A small file system of the test's own (needs root), or a device that takes nothing.
    bool fileSystem;
};

void PrintTo(const FullCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoRoom : public testing::TestWithParam<FullCase> {};

// The drawing goes where there is no room for it: the write fails with the system's own reason,
// and nothing else is left beside the previous picture, which stays as it was.
TEST_P(NoRoom, TheCauseIsNamed)
{
    const FullCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    if (c.fileSystem && !root)
        GTEST_SKIP() << "a small file system of its own to fill needs root";
    Scratch scratch;
    const std::string in = writePicture(scratch, "in.png", 512, 512);
    const std::string previous = writePicture(scratch, "previous.png", 16, 16);
    const std::string full = scratch / "full";
    fs::create_directory(full);
    const std::string out = full + "/out.png";
    const std::string tool = toolCommandLine(c.tool, in, out) + "; status=\\$?; ";
    std::string script;
    if (c.fileSystem) {
        // A mount of the test's own with room for little more than the previous picture, gone
        // with the namespace when the command ends.
        const uintmax_t room = fs::file_size(previous) + 16 * 1024;
        script = "mount -t tmpfs -o size=" + std::to_string(room) + " none " + full + " && cp " + previous +
            " " + out + " && " + tool + "cp " + out + " " + scratch / "after.png" + "; ls -a " + full +
            " > " + scratch / "list.txt" + "; exit \\$status";
    } else if (root) {
        // The device in a mount of the test's own: a tool that replaced the output by a rename
        // would replace a node of the test's, never the machine's /dev/full.
        script = "mount -t tmpfs none " + full + " && mknod " + full + "/device c 1 7 && ln -s device " +
            out + " && " + tool + "exit \\$status";
    } else {
        script = "ln -s /dev/full " + out + " && " + tool + "exit \\$status";
    }
    const ToolRun r = run((root ? "unshare -m sh -c \"" : "sh -c \"") + script + "\"");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write the picture " + out + ": No space left on device"), std::string::npos)
        << r.out;
    if (c.fileSystem) {
        EXPECT_TRUE(fileBytes(scratch / "after.png") == fileBytes(previous))
            << "the previous picture was replaced";
        EXPECT_EQ(fileBytes(scratch / "list.txt"), ".\n..\nout.png\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NoRoom,
                         testing::Values(FullCase{"ofx_small_file_system", Tool::OfxRender, true},
                                         FullCase{"ae_small_file_system", Tool::AeRender, true},
                                         FullCase{"child_small_file_system", Tool::ChildRender, true},
                                         FullCase{"ofx_device_without_room", Tool::OfxRender, false},
                                         FullCase{"ae_device_without_room", Tool::AeRender, false},
                                         FullCase{"child_device_without_room", Tool::ChildRender, false}),
                         [](const testing::TestParamInfo<FullCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
