/*
 * Checks the pixel conversion between host OpenFX images and a top-row-first ARGB8 buffer. It
 * first tests single components scaled between 8-bit, 16-bit and float, then ofxToArgb8 and
 * argb8ToOfx over varied origins, row padding, row directions, component counts, premultiplication
 * and depths. HostImage builds each host image over a byte vector filled with 0xEE, so bytes the
 * writer must not touch can be checked afterwards. The last test requires a whole-frame conversion
 * to give the same bytes as one done a row at a time.
 */
#include "plugins/openfx/PixelConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Pelqa::OFX;

TEST(PixelConvert, ComponentsToEightBits)
{
    // The 16-bit expectations fit rounding in/257: 128/257 ≈ 0.498 gives 0 and 129/257 ≈ 0.502
    // gives 1, and likewise 32767 gives 127 while 32768 gives 128.
    struct Case16 { uint16_t in; uint8_t out; };
    for (const Case16 c : {Case16{0, 0}, {65535, 255}, {32767, 127}, {32768, 128}, {257, 1}, {128, 0}, {129, 1}})
        EXPECT_EQ(to8(c.in), c.out) << c.in;

    const float inf = std::numeric_limits<float>::infinity();
    // Floats scale by 255 and round, so 0.5 gives 127.5 and then 128, and 0.003 gives 0.765 and
    // then 1. Values beyond [0, 1] and both infinities must clamp, and NaN gives 0.
    struct CaseF { float in; uint8_t out; };
    for (const CaseF c : {CaseF{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {1.2f, 255}, {-0.1f, 0},
                          {std::nanf(""), 0}, {inf, 255}, {-inf, 0}, {1e30f, 255}, {-1e30f, 0},
                          {0.001f, 0}, {0.003f, 1}})
        EXPECT_EQ(to8(c.in), c.out) << c.in;
}

TEST(PixelConvert, EveryEightBitValueSurvivesTheRoundTrip)
{
    for (int v = 0; v < 256; ++v) {
        uint16_t s;
        float f;
        from8(uint8_t(v), s);
        from8(uint8_t(v), f);
        EXPECT_EQ(to8(s), v);
        EXPECT_EQ(to8(f), v);
    }
    // Widening repeats the byte in both halves of the 16-bit value: 128 * 257 = 32896, and 255
    // reaches 65535 exactly.
    uint16_t s;
    from8(255, s);
    EXPECT_EQ(s, 65535);
    from8(128, s);
    EXPECT_EQ(s, 32896);
}

namespace {

// A tiny RGBA8 or RGB8 host image with a chosen origin, padding and row direction.
struct HostImage {
    int w, h, comps, bpc;
    std::vector<uint8_t> storage;
    ImageDesc desc;

    HostImage(int w_, int h_, int comps_, int bpc_, int x1, int y1, int padding, bool negative)
        : w(w_), h(h_), comps(comps_), bpc(bpc_)
    {
        // Padding is added once per row, after the last pixel; for 3 RGBA8 pixels with padding 5 a
        // row holds 17 bytes.
        const int64_t rowBytes = int64_t(w) * comps * bpc + padding;
        storage.assign(size_t(rowBytes * h), 0xEE);
        desc.bounds = {x1, y1, x1 + w, y1 + h};
        desc.bytesPerComponent = bpc;
        desc.hasAlpha = comps == 4;
        // Negative row bytes: the bottom row is stored last, and data points at it.
        desc.rowBytes = negative ? -rowBytes : rowBytes;
        desc.data = storage.data() + (negative ? rowBytes * (h - 1) : 0);
    }
    // Works out the address from the descriptor: y - bounds.y1 rows times the signed rowBytes,
    // plus x - bounds.x1 pixels. With negative rows, each step up in y therefore moves back one
    // stored row.
    uint8_t* px(int x, int y)
    {
        return static_cast<uint8_t*>(desc.data) + (int64_t(y) - desc.bounds.y1) * desc.rowBytes +
               (int64_t(x) - desc.bounds.x1) * comps * bpc;
    }
};

} // namespace

TEST(PixelConvert, RgbSourceRowsArriveTopFirstWithOpaqueAlpha)
{
    // One column, two rows, RGB8: row y = 0 is the lower one in host coordinates and must come out
    // second.
    HostImage img(1, 2, 3, 1, 0, 0, 0, false);
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    std::memcpy(img.px(0, 0), red, 3);  // lower row
    std::memcpy(img.px(0, 1), blue, 3); // upper row
    uint8_t argb[8];
    ASSERT_TRUE(ofxToArgb8(img.desc, {0, 0, 1, 2}, argb));
    // The bytes run in ARGB order: the blue pixel reads 255, 0, 0, 255 and the red one reads 255,
    // 255, 0, 0. Both get alpha 255 because the source has none.
    const uint8_t expected[8] = {255, 0, 0, 255, 255, 255, 0, 0};
    EXPECT_EQ(0, std::memcmp(argb, expected, 8));
}

TEST(PixelConvert, LayoutsReadAndWriteTheSamePixels)
{
    struct Case {
        int x1, y1, padding;
        bool negative;
        int comps;
    } cases[] = {
        {0, 0, 0, false, 4}, {100, 50, 0, false, 4}, {-3, 7, 5, false, 4},
        {0, 0, 3, true, 4},  {10, -20, 0, true, 3},  {0, 0, 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " pad " << c.padding
                                        << (c.negative ? " negative" : "") << " comps " << c.comps);
        HostImage src(3, 2, c.comps, 1, c.x1, c.y1, c.padding, c.negative);
        // Each component gets 10 * (pixel index) + k + 1, so the top-left pixel (x = 0, y = 1)
        // carries 31, 32, 33 and, with four components, 34.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int k = 0; k < c.comps; ++k)
                    src.px(c.x1 + x, c.y1 + y)[k] = uint8_t(10 * (y * 3 + x) + k + 1);
        uint8_t argb[3 * 2 * 4];
        ASSERT_TRUE(ofxToArgb8(src.desc, {c.x1, c.y1, c.x1 + 3, c.y1 + 2}, argb));
        // First ARGB pixel = top-left = (x1, y1 + 1).
        EXPECT_EQ(argb[1], 10 * 3 + 1);
        EXPECT_EQ(argb[0], c.comps == 4 ? 10 * 3 + 4 : 255);

        // A second image with the same layout, still all 0xEE, receives the ARGB back, and every
        // pixel must match the source byte for byte.
        HostImage dst(3, 2, c.comps, 1, c.x1, c.y1, c.padding, c.negative);
        const std::vector<uint8_t> before = dst.storage;
        ASSERT_TRUE(argb8ToOfx(argb, {c.x1, c.y1, c.x1 + 3, c.y1 + 2}, dst.desc));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(0, std::memcmp(dst.px(c.x1 + x, c.y1 + y), src.px(c.x1 + x, c.y1 + y), size_t(c.comps)));
        // Padding bytes are never written.
        if (c.padding > 0) {
            // Storage rows are rowBytes long whichever way the rows run, so the padding sits at
            // the end of each storage row in both directions.
            const size_t row = size_t(3 * c.comps + c.padding);
            for (size_t r = 0; r < 2; ++r)
                for (size_t p = row - size_t(c.padding); p < row; ++p)
                    EXPECT_EQ(dst.storage[r * row + p], 0xEE);
        }
    }
}

TEST(PixelConvert, WindowPixelsOutsideTheSourceAreTransparentBlack)
{
    HostImage src(2, 2, 4, 1, 0, 0, 0, false);
    std::fill(src.storage.begin(), src.storage.end(), 200);
    // Window one pixel larger on every side.
    uint8_t argb[4 * 4 * 4];
    // The 4x4 window starts at (-1, -1); only window rows 1 and 2 and columns 1 and 2 overlap the
    // 2x2 source.
    ASSERT_TRUE(ofxToArgb8(src.desc, {-1, -1, 3, 3}, argb));
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            const bool inside = row >= 1 && row <= 2 && x >= 1 && x <= 2;
            const uint8_t* p = argb + (row * 4 + x) * 4;
            EXPECT_EQ(p[0], inside ? 200 : 0) << row << "," << x;
            EXPECT_EQ(p[1], inside ? 200 : 0) << row << "," << x;
        }
    // Entirely outside.
    ASSERT_TRUE(ofxToArgb8(src.desc, {10, 10, 12, 11}, argb));
    // The window {10, 10, 12, 11} is 2x1 and shares no pixel with the source, yet the call
    // succeeds; argb[0] is its first alpha and argb[7] its last blue.
    EXPECT_EQ(argb[0], 0);
    EXPECT_EQ(argb[7], 0);
}

TEST(PixelConvert, PremultipliedColourIsUnpremultipliedAndBack)
{
    struct Case { int bpc; } cases[] = {{1}, {2}, {4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpc);
        HostImage img(2, 1, 4, c.bpc, 0, 0, 0, false);
        img.desc.premultiplied = true;
        // Pixel 0: white at half alpha (premultiplied: 0.5); pixel 1: fully transparent.
        auto put = [&](int x, float v, float a) {
            uint8_t* p = img.px(x, 0);
            for (int k = 0; k < 4; ++k) {
                const float f = k == 3 ? a : v;
                // Encodes f at the image's depth: rounded 8-bit or 16-bit integers, or the float
                // itself for 4 bytes per component.
                if (c.bpc == 1) p[k] = uint8_t(std::lround(f * 255));
                if (c.bpc == 2) reinterpret_cast<uint16_t*>(p)[k] = uint16_t(std::lround(f * 65535));
                if (c.bpc == 4) reinterpret_cast<float*>(p)[k] = f;
            }
        };
        put(0, 0.5f, 0.5f);
        put(1, 0.0f, 0.0f);
        uint8_t argb[8];
        ASSERT_TRUE(ofxToArgb8(img.desc, {0, 0, 2, 1}, argb));
        // Alpha 0.5 lands on 127.5 before rounding, hence the tolerance of 1; colour 0.5 divided
        // by alpha 0.5 gives 1.0, which is 255.
        EXPECT_NEAR(argb[0], 128, 1);
        EXPECT_EQ(argb[1], 255); // the child sees white, not grey
        EXPECT_EQ(argb[4], 0);
        EXPECT_EQ(argb[5], 0); // transparent stays black, never glowing white

        // Writing back multiplies by alpha again: 255 at alpha of about 128/255 gives roughly 0.5,
        // within 0.01 at every depth.
        ASSERT_TRUE(argb8ToOfx(argb, {0, 0, 2, 1}, img.desc));
        const float back = c.bpc == 1 ? img.px(0, 0)[0] / 255.0f
                         : c.bpc == 2 ? reinterpret_cast<uint16_t*>(img.px(0, 0))[0] / 65535.0f
                                      : reinterpret_cast<float*>(img.px(0, 0))[0];
        EXPECT_NEAR(back, 0.5f, 0.01f);
    }
}

TEST(PixelConvert, RgbOutputDropsAlphaAndUnknownDepthsAreRefused)
{
    HostImage dst(1, 1, 3, 1, 0, 0, 0, false);
    const uint8_t argb[4] = {7, 1, 2, 3};
    // The ARGB alpha 7 has nowhere to go in an RGB image; R 1 and B 3 land in components 0 and 2.
    ASSERT_TRUE(argb8ToOfx(argb, {0, 0, 1, 1}, dst.desc));
    EXPECT_EQ(dst.px(0, 0)[0], 1);
    EXPECT_EQ(dst.px(0, 0)[2], 3);

    // 3 bytes per component is not a depth the converters take, so both directions return false.
    dst.desc.bytesPerComponent = 3;
    uint8_t out[4];
    EXPECT_FALSE(ofxToArgb8(dst.desc, {0, 0, 1, 1}, out));
    EXPECT_FALSE(argb8ToOfx(argb, {0, 0, 1, 1}, dst.desc));
}

TEST(PixelConvert, LargeFramesSplitOverThreadsGiveTheBytesOfARowByRowConversion)
{
    // Large enough to be split into bands; a one-row window never is. The window reaches past
    // the source on three sides, the rows run downward and the colours are premultiplied.
    constexpr int W = 1100, H = 700;
    // The source is 16-bit RGBA with padding 6 and negative rows. A fixed-seed generator fills it,
    // taking the top byte of each step, so every run sees the same data.
    HostImage src(W, H, 4, 2, 0, 0, 6, true);
    src.desc.premultiplied = true;
    uint32_t seed = 12345;
    for (uint8_t& b : src.storage)
        b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    // The window is W + 12 by H + 6 pixels: 5 columns to the left, 7 to the right and 9 rows above
    // the source, while its bottom edge at y = 3 lies inside.
    const PixelRect window{-5, 3, W + 7, H + 9};
    const size_t w = size_t(window.width()), h = size_t(window.height());

    std::vector<uint8_t> whole(w * h * 4), rowByRow(w * h * 4);
    ASSERT_TRUE(ofxToArgb8(src.desc, window, whole.data()));
    // Host row y goes to ARGB row y2 - 1 - y because ARGB rows run top first: y = y2 - 1 fills row
    // 0 and y = 3 fills row h - 1.
    for (int y = window.y1; y < window.y2; ++y)
        ASSERT_TRUE(ofxToArgb8(src.desc, {window.x1, y, window.x2, y + 1},
                               rowByRow.data() + (size_t(window.y2) - 1 - size_t(y)) * w * 4));
    EXPECT_TRUE(whole == rowByRow);

    const PixelRect inside{0, 0, W, H};
    HostImage dstWhole(W, H, 4, 2, 0, 0, 6, true), dstRows(W, H, 4, 2, 0, 0, 6, true);
    dstWhole.desc.premultiplied = dstRows.desc.premultiplied = true;
    // The same generator, continuing from its seed, supplies the ARGB frame to write back.
    std::vector<uint8_t> drawn(size_t(W) * H * 4);
    for (uint8_t& b : drawn)
        b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(argb8ToOfx(drawn.data(), inside, dstWhole.desc));
    // Again ARGB row H - 1 - y feeds host row y; comparing whole storages also covers the padding
    // bytes.
    for (int y = 0; y < H; ++y)
        ASSERT_TRUE(argb8ToOfx(drawn.data() + size_t(H - 1 - y) * W * 4, {0, y, W, y + 1}, dstRows.desc));
    EXPECT_TRUE(dstWhole.storage == dstRows.storage);
}
