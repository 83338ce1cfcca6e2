// The fuzz targets over a seeded sample of inputs, so that every test run covers them: real
// texts and requests, and random mutations of them (a fixed seed: a failure repeats).

#include "channel/RenderWire.h"
#include "channel/RpcLog.h"
#include "channel/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

const char* const kTexts[] = {
    "param\n{\n    id 1\n    name \"Preset\"\n    supervise 1\n    type combobox\n    def 2\n"
    "    value 2\n    values \"Custom|Default|Soft\"\n}\nparam\n{\n    id 2\n    name \"Width\"\n"
    "    type slider\n    def 20\n    min 0\n    max 100\n    value 20\n}\n",
    "param { id 31 value 3 } param { id 5 value \"0.5\" }\n",
    "a \"b\\\\\" ; c\n{\n  d \"e\" \\\n  \"f\"\n}\n",
    "#include \"/etc/hostname\"\n",
};

Bytes renderSeed(int32_t width, int32_t height, int8_t depth, const std::string& values)
{
    Pelqa::VRPC::RenderRequestHeader h;
    h.width = width;
    h.height = height;
    h.bytesPerChannel = depth;
    Bytes out(size_t(Pelqa::VRPC::renderRequestSize(h, values)));
    uint8_t* rows = Pelqa::VRPC::writeRenderRequest(h, values, out.data());
    for (uint8_t* p = rows; p < out.data() + out.size(); ++p)
        *p = uint8_t(p - rows);
    return out;
}

// Flips, inserts, removes and overwrites a few bytes, sometimes with the "interesting" values
// that sizes and counts go wrong on.
Bytes mutate(Bytes in, std::mt19937& rng)
{
    const uint8_t special[] = {0, 1, 0x7F, 0x80, 0xFF, '{', '}', '"', '\\', '#', '\n', ';', ' '};
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const size_t at = in.empty() ? 0 : rng() % (in.size() + 1);
        switch (rng() % 4) {
        case 0:
            if (at < in.size())
                in[at] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: in.insert(in.begin() + ptrdiff_t(at), special[rng() % sizeof special]); break;
        case 2:
            if (at < in.size())
                in.erase(in.begin() + ptrdiff_t(at));
            break;
        default:
            if (at + 4 <= in.size()) {
                const uint32_t v = rng() % 2 ? uint32_t(rng()) : 0x7FFFFFFFu + uint32_t(rng() % 3);
                std::memcpy(&in[at], &v, 4);
            }
        }
    }
    return in;
}

class FuzzSmoke : public testing::Test {
protected:
    void SetUp() override { Pelqa::VRPC::setThunkLogPath("/dev/null"); }
    void TearDown() override { Pelqa::VRPC::setThunkLogPath(""); }
};

TEST_F(FuzzSmoke, ParamTextReaderTakesAnyBytes)
{
    std::mt19937 rng(20261214);
    for (const char* text : kTexts) {
        const Bytes seed = bytesOf(text);
        Pelqa::VRPC::Fuzz::paramText(seed.data(), seed.size());
        for (int i = 0; i < 3000; ++i) {
            const Bytes input = mutate(seed, rng);
            Pelqa::VRPC::Fuzz::paramText(input.data(), input.size());
        }
    }
}

TEST_F(FuzzSmoke, RenderRequestAndReplyChecksTakeAnyBytes)
{
    std::mt19937 rng(20261214);
    const Bytes seeds[] = {renderSeed(3, 2, 1, "param { id 1 value 2 }"), renderSeed(5, 1, 2, ""),
                           renderSeed(0, 0, 1, "x"), Bytes(40, 0xFF),
                           // Found by the fuzzer: a frame size at the top of int64 made the reply
                           // check's size sum overflow.
                           Bytes{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0, 0, 0,
                                 0xff, 0xcb, 0xff, 0xff, 0x0a}};
    for (const Bytes& seed : seeds) {
        Pelqa::VRPC::Fuzz::renderRequest(seed.data(), seed.size());
        for (int i = 0; i < 5000; ++i) {
            const Bytes input = mutate(seed, rng);
            Pelqa::VRPC::Fuzz::renderRequest(input.data(), input.size());
        }
    }
}

} // namespace
