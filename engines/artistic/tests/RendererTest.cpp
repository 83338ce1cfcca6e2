#include "engines/artistic/ArtisticRenderer.h"
#include "engines/artistic/DeepPixels.h"

#include "ArtisticTestSupport.h"

#include "child/RenderRequest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace ArtisticTest;
using namespace Pelqa::Artistic;
using Bytes = std::vector<uint8_t>;

namespace {

// A render request payload; `rows` are already in the request's depth.
Bytes requestPayload(int32_t w, int32_t h, const std::string& values, int8_t bytesPerChannel, const Bytes& rows)
{
    Pelqa::Child::RenderRequestHeader header{};
    header.width = w;
    header.height = h;
    header.sampleXNum = header.sampleYNum = 1;
    header.sampleXDen = header.sampleYDen = 1;
    header.textLength = int32_t(values.size());
    header.bytesPerChannel = bytesPerChannel;
    Bytes payload(sizeof header + values.size() + rows.size());
    std::memcpy(payload.data(), &header, sizeof header);
    std::memcpy(payload.data() + sizeof header, values.data(), values.size());
    std::memcpy(payload.data() + sizeof header + values.size(), rows.data(), rows.size());
    return payload;
}

// An opaque picture with soft shapes, so that strokes have edges to follow.
Bytes picture(int32_t w, int32_t h)
{
    Bytes rows;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const bool inside = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (h / 3) * (h / 3);
            rows.push_back(uint8_t(200 + (x % 50)));            // A
            rows.push_back(inside ? 30 : uint8_t(4 * x));       // R
            rows.push_back(uint8_t(3 * y));                     // G
            rows.push_back(inside ? 200 : uint8_t(255 - 2 * y)); // B
        }
    }
    return rows;
}

Bytes toDeep(const Bytes& rows)
{
    Bytes deep(rows.size() * 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint16_t v = eightToDeep(rows[i]);
        std::memcpy(&deep[2 * i], &v, 2);
    }
    return deep;
}

Bytes fromDeep(const uint8_t* deep, size_t channels)
{
    Bytes rows(channels);
    for (size_t i = 0; i < channels; ++i) {
        uint16_t v;
        std::memcpy(&v, deep + 2 * i, 2);
        rows[i] = deepTo8(v);
    }
    return rows;
}

Bytes render(const Bytes& payload)
{
    Pelqa::Child::RenderRequest request;
    EXPECT_EQ(Pelqa::Child::parseRenderRequest(payload.data(), payload.size(), request),
              Pelqa::Child::RenderRequestError::None);
    Pelqa::Child::RenderReply reply(request);
    renderRequest(request, reply, 0);
    return Bytes(reply.payload().begin(), reply.payload().end());
}

} // namespace

TEST(ArtisticDeepPixels, ConversionKeepsEveryEightBitValue)
{
    EXPECT_EQ(deepTo8(0), 0);
    EXPECT_EQ(deepTo8(32768), 255);
    EXPECT_EQ(deepTo8(65535), 255);   // above the deep range: full
    EXPECT_EQ(deepTo8(16384), 128);
    EXPECT_EQ(eightToDeep(0), 0);
    EXPECT_EQ(eightToDeep(255), 32768);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(deepTo8(eightToDeep(uint8_t(v))), v);
}

TEST(ArtisticRenderer, ChosenPresetReplacesTheTextByFrameSize)
{
    const int32_t natural = presetValue("PELQA Natural [Color]");
    GrafelArtistic_paramsUi own;
    own.strokeWidth = 3;
    const Pelqa::Params::Tree values = Pelqa::VRPC::deserialize(valuesText(own, natural));
    EXPECT_EQ(renderParams(values, 1920, 1080, 0), variantOf("PELQA Natural [Color]", 1));
    EXPECT_EQ(renderParams(values, 1279, 720, 0), variantOf("PELQA Natural [Color]", 2));
    EXPECT_EQ(renderParams(values, 2048, 1080, 0), variantOf("PELQA Natural [Color]", 0));
    // Hosts that apply presets themselves, "Custom", and values beyond the list keep the text.
    EXPECT_EQ(renderParams(values, 1920, 1080, 1), own);
    for (int32_t p : {0, 1, 99}) {
        const Pelqa::Params::Tree custom = Pelqa::VRPC::deserialize(valuesText(own, p));
        EXPECT_EQ(renderParams(custom, 1920, 1080, 0), own) << p;
    }
    // An empty text: every value 0 or false, no preset.
    EXPECT_EQ(renderParams(Pelqa::Params::Tree{}, 1920, 1080, 0),
              readParamsUi(Pelqa::Params::Tree{}));
}

// A deep request is drawn from the same 8-bit picture and gives the same drawing back in the
// deep range.
TEST(ArtisticRenderer, DeepRequestDrawsLikeTheEightBitOne)
{
    setenv("PELQA_WORKERS", "1", 1);   // one worker: stroke placement is then reproducible
    const int32_t w = 96, h = 64;
    const std::string values = valuesText({}, presetValue("PELQA Grafelbook [Color]"));
    const Bytes rows = picture(w, h);

    const Bytes eight = render(requestPayload(w, h, values, 1, rows));
    const Bytes deep = render(requestPayload(w, h, values, 2, toDeep(rows)));
    ASSERT_EQ(eight.size(), 8u + size_t(w) * h * 4);
    ASSERT_EQ(deep.size(), 8u + size_t(w) * h * 8);
    EXPECT_EQ(std::memcmp(deep.data(), "\0\0\0\0\0\0\0\0", 8), 0);

    const Bytes deepAs8 = fromDeep(deep.data() + 8, size_t(w) * h * 4);
    EXPECT_TRUE(std::equal(deepAs8.begin(), deepAs8.end(), eight.begin() + 8));
    // Alpha comes from the source; the drawing is not a copy of it.
    EXPECT_EQ(eight[8], rows[0]);
    EXPECT_FALSE(std::equal(rows.begin(), rows.end(), eight.begin() + 8));
}
