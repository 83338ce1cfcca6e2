// The fuzz target of the readers that look into a picture before it is decoded, over real
// headers of every format they read and random mutations of them (a fixed seed: a failure
// repeats), so that every test run covers them.

#include "tools/picturefiles/fuzz/HeaderReaders.h"
#include "tools/picturefiles/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace Pelqa::PictureTest;

// A few bytes flipped, dropped, repeated, or set to the values lengths and counts go wrong on;
// sometimes cut short.
std::string mutated(std::string bytes, std::mt19937& rng)
{
    const char special[] = {0, 1, '\x7f', '\x80', '\xff', '"', '<', '>', '\0'};
    for (int edits = 1 + int(rng() % 6); edits > 0 && !bytes.empty(); --edits) {
        const size_t at = rng() % bytes.size();
        switch (rng() % 4) {
        case 0: bytes[at] = char(bytes[at] ^ char(1u << (rng() % 8))); break;
        case 1: bytes[at] = special[rng() % sizeof special]; break;
        case 2: bytes.erase(at, 1); break;
        default: bytes.insert(at, 1, bytes[at]);
        }
    }
    if (rng() % 4 == 0)
        bytes.resize(rng() % (bytes.size() + 1));
    return bytes;
}

// Little-endian UTF-16 with its byte order mark, from ASCII.
std::string utf16(const std::string& ascii)
{
    std::string bytes = "\xff\xfe";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

TEST(HeaderReadersFuzz, TakeAnyBytes)
{
    std::string icns = "icns";
    be32(icns, 8 + 8 + 64);
    icns += "ic10";
    be32(icns, 8 + 64);
    icns += pngOf(16, 16, false).substr(0, 64);
    const std::string seeds[] = {
        pngOf(4, 4, true,
              pngChunk("zTXt", std::string("k\0\0", 3) + zlibOf({}, 'a', 5000)) +
                  pngChunk("iTXt", std::string("k\0\1\0en\0t\0", 9) + zlibOf({}, 'a', 300)) +
                  pngChunk("iCCP", std::string("p\0\0", 3) + zlibOf({}, ' ', 100))),
        icoHolding(pngOf(300, 200, false)),
        icoHolding(iconBitmap(40, 30)),
        icns,
        "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x10\0\0\0\x10\0\0\0\1\0\x18\0", 16) +
            std::string(40, '\x11'),
        "P6\n# a comment\n640 480\n255\n" + std::string(30, '\x22'),
        "/* XPM */\nstatic char *x[] = {\n\"4 2 1 1\",\n\"a c #000000\",\n\"aaaa\",\n\"aaaa\"\n};\n",
        gifOf(20, 10),
        "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?><svg><style>.a{fill:red}</style>"
        "<image xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/><image href=\"b.png\"/></svg>",
        gzipOf("<svg>", ' ', 3000),
        jpegWithScans(12),
        // Segments whose length is shorter than the length itself, and a marker with no segment.
        jpegWithScans(12).insert(2, std::string("\xFF\xE3\x00\x00\xFF\xFE\x00\x01\xFF\x02\xFF\xFF", 12)),
        "#define a_width 40\n#define a_height 30\nstatic char a_bits[] = {0x00};\n",
        "<!DOCTYPE svg [<!ENTITY a \"xy\"><!ENTITY b \"&a;&a;&#65;&amp;\"><!ENTITY c \"&b;&c;\">]><svg>&b;</svg>",
        utf16("<!DOCTYPE svg [<!ENTITY a \"xy\">]><svg><image xlink:href=\" a.png\" href='&a;'/></svg>"),
    };
    std::mt19937 rng(20261215);
    for (const std::string& seed : seeds) {
        Pelqa::PictureFiles::Fuzz::headerReaders(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
        for (int i = 0; i < 3000; ++i) {
            const std::string input = mutated(seed, rng);
            Pelqa::PictureFiles::Fuzz::headerReaders(reinterpret_cast<const uint8_t*>(input.data()),
                                                     input.size());
        }
    }
}

} // namespace
