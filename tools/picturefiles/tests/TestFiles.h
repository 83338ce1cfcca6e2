#pragma once
// Files for the picture tests, made byte by byte where a real encoder would hide the point (a
// small file that inflates to gigabytes, a header that claims what no picture holds), and a run
// of one of the three tools with its status, output and peak memory.

#include "plugins/testsupport/ShellRun.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Pelqa::PictureTest {

struct ToolRun : Pelqa::PluginTest::ShellRun {
    // Peak resident memory of the tool and what it started, in MiB.
    long peakMiB = 0;
    double seconds = 0;
};

// Runs command (its standard error joined to its output), after shellPrefix.
ToolRun run(const std::string& command, const std::string& shellPrefix = {});

// Sanitized builds start slowly and reserve memory they never touch; their bound of time is wider.
double secondsAllowed();

std::string fileBytes(const std::filesystem::path& path);
void writeFile(const std::string& path, const std::string& bytes);

// A folder of the test's own, removed with what it holds.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A picture of noise, saved in the format its name's suffix names: its drawing is a large file.
QImage noise(int width, int height);
std::string writeNoise(const Scratch& scratch, const std::string& name, int width, int height);

void be32(std::string& out, uint32_t v);
void le16(std::string& out, uint32_t v);
void le32(std::string& out, uint32_t v);

// Deflate data (RFC 1951) of prefix followed by count copies of byte, about a thousandth of
// count: the prefix as literals of the fixed codes, then one block with codes of its own in
// which byte is followed by copies of 258 bytes at distance 1 of two bits each. Writing it takes
// milliseconds where a compressor would read every byte.
std::string deflateOf(const std::string& prefix, uint8_t byte, uint64_t count);
// The same in a zlib wrapper (RFC 1950), with its Adler-32.
std::string zlibOf(const std::string& prefix, uint8_t byte, uint64_t count);
// The same in a gzip wrapper (RFC 1952); beyond 16 MiB its CRC-32 is left 0, which only a reader
// that inflated all of it would find wrong.
std::string gzipOf(const std::string& prefix, uint8_t byte, uint64_t count);

std::string pngChunk(const std::string& type, const std::string& data);
// A width x height 8-bit RGBA PNG of transparent black; before its pixels, the chunks given; with
// pixels false only the start of its data: a small file that claims a huge picture.
std::string pngOf(uint32_t width, uint32_t height, bool pixels, const std::string& chunksBefore = {});

// A GIF of width x height pixels of a grey ramp, its LZW codes kept at 9 bits by a clear code
// every 250 pixels.
std::string gifOf(uint16_t width, uint16_t height);

// A progressive JPEG of 64 x 64 pixels of white with scans scans (at least 10): libjpeg's
// standard progression for a colour picture (10 scans), its last scan (a few bytes of runs of
// zeros) repeated.
std::string jpegWithScans(int scans);

// An icon file whose one entry says 256x256 (a 0 in the directory) and holds image.
std::string icoHolding(const std::string& image);
// A bitmap header as an icon holds it (its height counts the mask's rows too) and a few pixels.
std::string iconBitmap(uint32_t width, uint32_t height);

} // namespace Pelqa::PictureTest
