// The steps every engine takes on its way out: values to bytes, deep rows to 8 bits and back,
// and the drawing into the destination frame.

#include "engines/common/ArgbOutput.h"
#include "engines/common/ByteConvert.h"
#include "engines/common/ColourMath.h"
#include "engines/common/DeepPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Pelqa {
namespace {

// Rounding takes halves up and truncation drops the fraction; both clamp to 0..255, send +inf to
// 255 and send -inf and NaN to 0. 127.5 gives 128 rounded and 127 truncated.
TEST(ByteConvert, RoundsOrTruncatesAndClampsEverything)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float v;
        uint8_t rounded, truncated;
    } cases[] = {
        {0.0f, 0, 0},      {0.49f, 0, 0},      {0.5f, 1, 0},       {1.99f, 2, 1},
        {127.5f, 128, 127}, {254.49f, 254, 254}, {254.5f, 255, 254}, {255.0f, 255, 255},
        {300.0f, 255, 255}, {-0.4f, 0, 0},      {-0.6f, 0, 0},      {-1000.0f, 0, 0},
        {inf, 255, 255},    {-inf, 0, 0},       {nan, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundToByte(c.v), c.rounded) << c.v;
        EXPECT_EQ(truncToByte(c.v), c.truncated) << c.v;
    }
}

TEST(DeepPixels, EveryEightBitValueSurvivesTheDeepRange)
{
    // 32768 is full scale for 255 and half of it, 16384, gives 128; values above 32768 saturate at
    // 255.
    EXPECT_EQ(deepTo8(0), 0);
    EXPECT_EQ(deepTo8(32768), 255);
    EXPECT_EQ(deepTo8(65535), 255); // above the deep range: full
    EXPECT_EQ(deepTo8(16384), 128);
    EXPECT_EQ(eightToDeep(0), 0);
    EXPECT_EQ(eightToDeep(255), 32768);
    // All 256 byte values must come back unchanged through the deep range.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(deepTo8(eightToDeep(uint8_t(v))), v);
}

TEST(DeepPixels, RowsWithPaddingAndOddOffsetsConvertBothWays)
{
    // Rows one byte off a 2-byte boundary and a padded stride: only the pixels are touched.
    const int32_t w = 3, h = 2;
    // A stride of 29 bytes is 24 pixel bytes plus 5 padding, and the rows start one byte into the
    // buffer, so every 16-bit value is read and written with memcpy.
    const int64_t stride = 8 * w + 5;
    std::vector<uint8_t> deep(1 + stride * h, 0xee);
    uint8_t* rows = deep.data() + 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t c = 0; c < 4 * w; ++c) {
            // Distinct values for each channel; the largest index, 23, gives 62814, above 32768,
            // so saturation is covered.
            const uint16_t v = uint16_t(2731 * (y * 12 + c) + 1);
            std::memcpy(rows + y * stride + 2 * c, &v, 2);
        }
    std::vector<uint8_t> packed(size_t(4 * w * h));
    deepRowsTo8(rows, stride, packed.data(), w, h);

    std::vector<uint8_t> out(deep.size(), 0xee);
    // The result's alpha (channel 0) must equal the deep input exactly, while each colour channel
    // is the 8-bit value widened back.
    drawnRowsToDeep(packed.data(), rows, out.data() + 1, stride, w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t c = 0; c < 4 * w; ++c) {
            uint16_t in, back;
            std::memcpy(&in, rows + y * stride + 2 * c, 2);
            std::memcpy(&back, out.data() + 1 + y * stride + 2 * c, 2);
            EXPECT_EQ(packed[size_t(y * 4 * w + c)], deepTo8(in));
            EXPECT_EQ(back, c % 4 == 0 ? in : eightToDeep(deepTo8(in))) << y << " " << c;
        }
        // Padding bytes of the output must keep their 0xee fill.
        for (int64_t pad = 8 * w; pad < stride; ++pad)
            EXPECT_EQ(out[size_t(1 + y * stride + pad)], 0xee);
    }
}

TEST(ArgbOutput, CanvasBecomesColourOrGreyWithTheSourceAlpha)
{
    // 2 x 2 pixels, rows padded by 3 bytes in the destination; canvas B, G, R on 0..1.
    const Detail::SizeT<int> size{2, 2};
    // Canvas pixels are B, G, R; pixel 1 holds 1.1 and -0.2 to cover clamping.
    const std::vector<float> canvas = {
        0.0f, 0.5f, 1.0f,  1.1f, -0.2f, 0.25f,
        0.2f, 0.2f, 0.2f,  1.0f, 1.0f, 1.0f,
    };
    // Source pixels A, R, G, B with alphas 10 to 40; only the alpha bytes are compared with the
    // output.
    const uint8_t src[16] = {10, 1, 2, 3, 20, 1, 2, 3, 30, 1, 2, 3, 40, 1, 2, 3};
    for (bool blackWhite : {false, true}) {
        std::vector<uint8_t> dst(2 * 11, 0xee);
        writeCanvasArgb(size, src, 8, dst.data(), 11, canvas.data(), blackWhite);
        for (int i = 0; i < 4; ++i) {
            // Destination rows are 11 bytes: two 4-byte pixels plus 3 padding.
            const uint8_t* d = dst.data() + (i / 2) * 11 + (i % 2) * 4;
            const float* c = canvas.data() + 3 * i;
            EXPECT_EQ(d[0], src[4 * i]) << i;
            if (blackWhite) {
                // In grey mode the lightness of R, G, B, scaled to 255 and rounded, fills all
                // three colour bytes.
                const uint8_t g = roundToByte(RgbToLightness(c[2], c[1], c[0]) * 255.0f);
                EXPECT_EQ(d[1], g);
                EXPECT_EQ(d[2], g);
                EXPECT_EQ(d[3], g);
            } else {
                EXPECT_EQ(d[1], roundToByte(c[2] * 255.0f)) << i;
                EXPECT_EQ(d[2], roundToByte(c[1] * 255.0f)) << i;
                EXPECT_EQ(d[3], roundToByte(c[0] * 255.0f)) << i;
            }
        }
        // The first row's 3 padding bytes must stay 0xee.
        EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 8, dst.begin() + 11), std::vector<uint8_t>(3, 0xee));
    }
    // Spot values: red 1.0 is 255, 0.5 rounds up to 128, out-of-range values clamp.
    std::vector<uint8_t> dst(16);
    writeCanvasArgb(size, src, 8, dst.data(), 8, canvas.data(), false);
    // Pixel 1: R 0.25 gives 63.75, rounded to 64; G -0.2 clamps to 0; B 1.1 clamps to 255.
    EXPECT_EQ((std::vector<uint8_t>(dst.begin(), dst.begin() + 8)),
              (std::vector<uint8_t>{10, 255, 128, 0, 20, 64, 0, 255}));
}

} // namespace
} // namespace Pelqa
