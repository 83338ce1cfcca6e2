// Frames wider than Qt makes a picture of 16 bits a channel (33,554,431 pixels) and still within
// the frame limit, through ofx-render and ae-render at 16 bits and float. The hosts' fake effects
// copy the frame, so that the test takes seconds where a drawing engine takes half a minute, and
// every pixel must come back where it was, across the strips the hosts convert it in.

#include "tools/picturefiles/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QVector>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using namespace Pelqa::PictureTest;

// The widest QImage of 64 bits a pixel that Qt 5 makes: its row bytes, rounded up to 32-bit
// words, must fit an int.
constexpr int kWidest64 = (2147483647 - 31) / 64;
static_assert(kWidest64 == 33554431);

struct WideCase {
    std::string name;
    bool ofx;          // ofx-render, else ae-render
    const char* depth; // --depth
    int width;
};

std::string bundleOf(const char* module)
{
    // <bundle>/Contents/<arch>/<module> gives <bundle>.
    return std::filesystem::path(module).parent_path().parent_path().parent_path().string();
}

// A grey level that changes at every column and differs on both sides of every strip seam.
uint8_t level(int x)
{
    return uint8_t(x ^ (x >> 8) ^ (x >> 16) ^ (x >> 24));
}

// A width x 1 grey picture in an 8-bit BMP (its palette the 256 greys): small to write, read by
// the tools whatever its width, unlike PNG and PPM.
std::string writeRamp(const Scratch& scratch, int width)
{
    QImage ramp(width, 1, QImage::Format_Indexed8);
    QVector<QRgb> greys(256);
    for (int i = 0; i < 256; ++i)
        greys[i] = qRgb(i, i, i);
    ramp.setColorTable(greys);
    uchar* row = ramp.scanLine(0);
    for (int x = 0; x < width; ++x)
        row[x] = level(x);
    const std::string path = scratch / "ramp.bmp";
    if (!ramp.save(QString::fromStdString(path)))
        throw std::runtime_error("cannot save " + path);
    return path;
}

// gtest names a failing row by this.
void PrintTo(const WideCase& c, std::ostream* os)
{
    *os << c.name;
}

class WideFrame : public testing::TestWithParam<WideCase> {};

TEST_P(WideFrame, IsDrawnWithEveryPixelInPlace)
{
    const WideCase& c = GetParam();
    const Scratch scratch;
    const std::string in = writeRamp(scratch, c.width);
    // PGM: one byte a pixel, and a format that takes a picture this wide (written as grey).
    const std::string out = scratch / "drawn.pgm";
    const std::string command = std::string(c.ofx ? OFX_RENDER : AE_RENDER) + " --bundle " +
        bundleOf(c.ofx ? OFX_FAKE_MODULE : AE_FAKE_MODULE) + " --input " + in + " --output " + out + " --depth " +
        c.depth + " --strict";
    const ToolRun r = run(command);
    ASSERT_EQ(r.code, 0) << command << "\n" << r.out;

    // Qt reads no PGM this wide: its header ("P5\nW H\n255\n", as Qt writes it) read here.
    const std::string bytes = fileBytes(out);
    const std::string header = "P5\n" + std::to_string(c.width) + " 1\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + size_t(c.width));
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    const auto* row = reinterpret_cast<const uint8_t*>(bytes.data() + header.size());
    int wrong = 0, first = -1;
    for (int x = 0; x < c.width; ++x)
        if (row[x] != level(x) && wrong++ == 0)
            first = x;
    EXPECT_EQ(wrong, 0) << "first at column " << first << ": " << int(row[first]) << " for " << int(level(first));
}

INSTANTIATE_TEST_SUITE_P(Rows, WideFrame,
                         testing::Values(WideCase{"ofx_16_over", true, "16", kWidest64 + 2},
                                         WideCase{"ofx_float_over", true, "float", kWidest64 + 2},
                                         WideCase{"ae_16_over", false, "16", kWidest64 + 2},
                                         WideCase{"ae_16_under", false, "16", kWidest64}),
                         [](const testing::TestParamInfo<WideCase>& row) { return row.param.name; });

} // namespace
