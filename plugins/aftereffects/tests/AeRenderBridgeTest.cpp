// The render bridge through the test host: 8-bit and deep worlds, downsampled, odd sizes and
// padded rows come back as the stub child drew them (colours inverted, alpha kept); bad answers
// fail the frame with a message and leave the output untouched; many host threads render at once.

#include "channel/Message.h"
#include "channel/RenderWire.h"
#include "plugins/aftereffects/tests/AeFixture.h"
#include "tools/aehost/AeHost.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace Pelqa::AeTestHost;
using namespace Pelqa::AE::Test;
namespace VRPC = Pelqa::VRPC;

namespace {

// What the stub child draws: colours inverted, alpha kept.
bool isInverted(const World& in, const World& out)
{
    const uint32_t top = in.deep() ? PF_MAX_CHAN16 : PF_MAX_CHAN8;
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            if (out.channel(x, y, 0) != in.channel(x, y, 0))
                return false;
            for (int c = 1; c < 4; ++c) {
                if (out.channel(x, y, c) != top - in.channel(x, y, c))
                    return false;
            }
        }
    }
    return true;
}

struct Session {
    explicit Session(const std::string& mode = "ok", HostOptions options = {})
        : env(mode), host(env.bundle, options)
    {
        EXPECT_EQ(host.globalSetup().err, PF_Err_NONE);
        EXPECT_EQ(host.paramsSetup().err, PF_Err_NONE);
    }
    ~Session()
    {
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
    StubEnvironment env;
    AeHost host;
};

} // namespace

TEST(AeRenderBridge, WorldsComeBackDrawn)
{
    struct Case {
        bool deep;
        int width, height, padding;
        PF_RationalScale sample;
    } cases[] = {
        {false, 64, 36, 0, {1, 1}},   {false, 33, 17, 12, {1, 2}}, {false, 1, 1, 4, {1, 4}},
        {true, 64, 36, 0, {1, 1}},    {true, 31, 9, 24, {1, 2}},   {true, 7, 3, 8, {1, 4}},
        {false, 16, 8, 0, {3, 0}}, // a zero denominator means full size
    };
    Session s;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.deep ? "deep " : "8-bit ") << c.width << "x" << c.height << " +"
                                        << c.padding << " " << c.sample.num << "/" << c.sample.den);
        World in(c.width, c.height, c.deep, c.padding), out(c.width, c.height, c.deep, c.padding);
        in.fillPattern(uint32_t(++n));
        RenderSettings settings;
        settings.downsampleX = settings.downsampleY = c.sample;
        settings.time = 100 * n;
        settings.timeStep = 4;
        const CommandResult r = s.host.render(in, out, settings);
        ASSERT_EQ(r.err, PF_Err_NONE) << r.message;
        EXPECT_TRUE(isInverted(in, out));

        const auto requests = recorded(s.env.record, VRPC::M2S_Render);
        ASSERT_EQ(requests.size(), size_t(n));
        VRPC::RenderRequest request;
        ASSERT_EQ(VRPC::parseRenderRequest(requests.back().data(), requests.back().size(), request),
                  VRPC::RenderRequestError::None);
        const auto& h = request.header;
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(h.bytesPerChannel, c.deep ? 2 : 1);
        const bool zero = c.sample.den == 0;
        EXPECT_EQ(h.sampleXNum, zero ? 1 : c.sample.num);
        EXPECT_EQ(h.sampleXDen, zero ? 1u : c.sample.den);
        EXPECT_EQ(h.sampleYDen, zero ? 1u : c.sample.den);
        EXPECT_EQ(h.time, 100 * n);
        EXPECT_EQ(h.timeStep, 4);
        // The request carries the rows without their padding.
        const std::vector<uint8_t> rows = in.pixels();
        ASSERT_EQ(request.rowsSize, int64_t(rows.size()));
        EXPECT_EQ(std::memcmp(request.rows, rows.data(), rows.size()), 0);
    }
}

// One message holds a deep frame of about 18.8 million pixels. A larger one travels as 8-bit rows,
// converted as the child converts a deep frame, and comes back with its own 16-bit alpha: the
// picture the child would have drawn from its 16-bit rows.
TEST(AeRenderBridge, DeepFrameBeyondOneMessageTravelsAsEightBit)
{
    // 18,920,000 pixels: 151 MB at 2 bytes per channel, 76 MB at one.
    constexpr int kW = 4400, kH = 4300;
    // Colour: deep value in, 8-bit value sent, deep value back once the stub child inverted it.
    struct Colour {
        uint16_t in;
        uint8_t sent;
        uint16_t back;
    } const colours[] = {{0, 0, 32768}, {100, 1, 32639}, {16384, 128, 16320}, {32768, 255, 0}, {40000, 255, 0}};
    // Alpha: deep value in and 8-bit value sent; it comes back word for word.
    struct Alpha {
        uint16_t in;
        uint8_t sent;
    } const alphas[] = {{12345, 96}, {0, 0}, {32768, 255}, {40000, 255}, {7, 0}};
    // Pixel (x, y) takes its alpha and colours from the lists by x + y and x + 2y + c, so that the
    // rows repeat every five: five rows of each kind, built once, stand for the whole frame.
    std::vector<uint16_t> inRows[5], backRows[5];
    std::vector<uint8_t> sentRows[5];
    for (int k = 0; k < 5; ++k) {
        for (int x = 0; x < kW; ++x) {
            const Alpha& a = alphas[(x + k) % 5];
            inRows[k].push_back(a.in);
            sentRows[k].push_back(a.sent);
            backRows[k].push_back(a.in);
            for (int c = 1; c < 4; ++c) {
                const Colour& colour = colours[(x + 2 * k + c) % 5];
                inRows[k].push_back(colour.in);
                sentRows[k].push_back(colour.sent);
                backRows[k].push_back(colour.back);
            }
        }
    }

    Session s;
    World in(kW, kH, true, 8), out(kW, kH, true, 8);
    for (int y = 0; y < kH; ++y)
        std::memcpy(in.row(y), inRows[y % 5].data(), size_t(kW) * 8);
    const CommandResult r = s.host.render(in, out);
    ASSERT_EQ(r.err, PF_Err_NONE) << r.message;

    const auto requests = recorded(s.env.record, VRPC::M2S_Render);
    ASSERT_EQ(requests.size(), 1u);
    VRPC::RenderRequest request;
    ASSERT_EQ(VRPC::parseRenderRequest(requests[0].data(), requests[0].size(), request),
              VRPC::RenderRequestError::None);
    EXPECT_EQ(request.header.bytesPerChannel, 1);
    ASSERT_EQ(request.rowsSize, int64_t(kW) * kH * 4);
    int wrongSent = 0, wrongBack = 0;
    for (int y = 0; y < kH; ++y) {
        wrongSent += std::memcmp(request.rows + size_t(y) * kW * 4, sentRows[y % 5].data(), size_t(kW) * 4) != 0;
        wrongBack += std::memcmp(out.row(y), backRows[y % 5].data(), size_t(kW) * 8) != 0;
    }
    EXPECT_EQ(wrongSent, 0);
    EXPECT_EQ(wrongBack, 0);
}

// A frame whose rows no message holds even at one byte per channel is refused at once, with its
// size and the limit, and nothing goes to the child.
TEST(AeRenderBridge, FrameNoMessageHoldsIsRefusedBeforeAnythingIsSent)
{
    // 37,650,496 pixels, just above the 8-bit limit. The worlds take 300 MB each: the host's
    // own copies for its checks are left out.
    HostOptions light;
    light.checkWorlds = false;
    Session s("ok", light);
    for (const bool deep : {true, false}) {
        SCOPED_TRACE(deep ? "deep" : "8-bit");
        World in(6136, 6136, deep), out(6136, 6136, deep);
        const auto start = std::chrono::steady_clock::now();
        const CommandResult r = s.host.render(in, out);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
        EXPECT_NE(r.message.find("6136 x 6136 pixels"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("at most 3764"), std::string::npos) << r.message;
        EXPECT_TRUE(r.outFlags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    }
    EXPECT_TRUE(recorded(s.env.record, VRPC::M2S_Render).empty());
}

TEST(AeRenderBridge, BadAnswersLeaveTheOutputUntouched)
{
    // Every failure of the child becomes an error code the host knows, with a message.
    struct Case {
        const char* mode;
        const char* said;
    } cases[] = {{"status-1", "(status 1)"},
                 {"status-minus-5", "(status -5)"},
                 {"short-reply", "wrong size"},
                 {"wrong-size", "wrong size"}};
    StubEnvironment env;
    AeHost host(env.bundle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A child per case, started with its mode: set-down and set-up connect anew.
        setenv("PELQA_STUB_MODE", c.mode, 1);
        ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
        ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);
        World in(20, 10, false, 8), out(20, 10, false, 8);
        in.fillPattern(7);
        out.fillPattern(9);
        const std::vector<uint8_t> before = out.pixels();
        const CommandResult r = host.render(in, out);
        EXPECT_EQ(r.err, PF_Interrupt_CANCEL) << r.message;
        EXPECT_NE(r.message.find(c.said), std::string::npos) << r.message;
        EXPECT_TRUE(r.outFlags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
        EXPECT_EQ(out.pixels(), before);
        host.globalSetdown();
    }
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeRenderBridge, OutputOfAnotherSizeIsRefused)
{
    Session s;
    World in(20, 10, false), out(21, 10, false);
    const std::vector<uint8_t> before = out.pixels();
    const CommandResult r = s.host.render(in, out);
    EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
    EXPECT_NE(r.message.find("size"), std::string::npos) << r.message;
    EXPECT_EQ(out.pixels(), before);
    EXPECT_TRUE(recorded(s.env.record, VRPC::M2S_Render).empty());
}

TEST(AeRenderBridge, EightHostThreadsRenderAtOnce)
{
    Session s;
    constexpr int kThreads = 8;
    // Long enough for replies to overtake each other many times; frames are counted, not timed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::atomic<int> wrong{0};
    std::atomic<int> frames{0};
    std::atomic<bool> rendering{true};
    // The parameter table is replaced while the frames are in flight; every render must still
    // see one whole table.
    std::thread setups([&] {
        while (rendering.load()) {
            if (s.host.paramsSetup().err != PF_Err_NONE)
                ++wrong;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int f = 0; f < 10 || std::chrono::steady_clock::now() < end; ++f) {
                const bool deep = (t + f) % 3 == 0;
                World in(40 + t, 20 + f % 5, deep, (f % 2) * 16), out(40 + t, 20 + f % 5, deep, (f % 2) * 16);
                in.fillPattern(uint32_t(t * 100000 + f));
                if (s.host.render(in, out).err != PF_Err_NONE || !isInverted(in, out))
                    ++wrong;
                ++frames;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    rendering = false;
    setups.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(recorded(s.env.record, VRPC::M2S_Render).size(), size_t(frames.load()));
    EXPECT_EQ(s.host.liveHandles(), 1); // the global data only
}

TEST(AeRenderBridge, RenderBeforeParameterSetupAsksForTheTable)
{
    // A host that restores a project may render before it sets the parameters up in this process.
    StubEnvironment env;
    AeHost host(env.bundle);
    ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
    World in(12, 6, false), out(12, 6, false);
    in.fillPattern(5);
    for (int i = 0; i < 2; ++i) {
        const CommandResult r = host.render(in, out);
        ASSERT_EQ(r.err, PF_Err_NONE) << r.message;
        EXPECT_TRUE(isInverted(in, out));
    }
    EXPECT_EQ(recorded(env.record, VRPC::M2S_ParamsSetup).size(), 1u); // asked once, then kept
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeRenderBridge, AbortedRenderEndsAtOnceAndTheNextOneDraws)
{
    setenv("PELQA_STUB_RENDER_PAUSE_MS", "3000", 1);
    Session s;
    World in(10, 5, false), out(10, 5, false);
    in.fillPattern(2);
    const std::vector<uint8_t> before = out.pixels();
    s.host.setAbort(true);
    const auto start = std::chrono::steady_clock::now();
    const CommandResult r = s.host.render(in, out);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
    EXPECT_EQ(r.message, ""); // the user's own interruption is no error to show
    EXPECT_EQ(out.pixels(), before);
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    // The child's late answer to the abandoned frame is dropped; the channel goes on.
    s.host.setAbort(false);
    const CommandResult next = s.host.render(in, out);
    EXPECT_EQ(next.err, PF_Err_NONE) << next.message;
    EXPECT_TRUE(isInverted(in, out));
    unsetenv("PELQA_STUB_RENDER_PAUSE_MS");
}

TEST(AeRenderBridge, StoppedChildFailsTheFrameAtItsDeadline)
{
    // A stopped child never exits, so only the request's deadline ends the wait.
    setenv("PELQA_RENDER_TIMEOUT_S", "1", 1);
    Session s;
    const int child = launches(s.env.record).at(0);
    kill(child, SIGSTOP);
    World in(10, 5, false), out(10, 5, false);
    const std::vector<uint8_t> before = out.pixels();
    const CommandResult r = s.host.render(in, out);
    EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
    // The user learns what ended the frame and what to change, not that a connection ended.
    EXPECT_EQ(r.message, "Drawing the frame took longer than its limit of 1 s (set by PELQA_RENDER_TIMEOUT_S)");
    EXPECT_EQ(out.pixels(), before);
    kill(child, SIGCONT);
    unsetenv("PELQA_RENDER_TIMEOUT_S");
}
