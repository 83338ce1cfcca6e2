// The test host's own checks: a well-behaved fake effect passes without a violation, and each
// protocol fault the fake can commit is reported.

#include "tools/aehost/AeHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Pelqa::AeTestHost;

namespace {

// A whole session: set-up, parameters, About, one render of a padded world, set-down.
std::string runSession(const std::string& fault)
{
    setenv("FAKE_AE_FAULT", fault.c_str(), 1);
    AeHost host(FAKE_AE_BUNDLE);
    host.globalSetup();
    host.paramsSetup();
    host.about();
    World in(6, 3, false, 8), out(6, 3, false, 8);
    in.fillPattern(3);
    host.render(in, out);
    host.globalSetdown();
    if (host.liveHandles() != 0)
        host.violation(std::to_string(host.liveHandles()) + " handle(s) never disposed of");
    return host.violationReport();
}

} // namespace

TEST(AeHost, EachFaultIsReported)
{
    EXPECT_EQ(runSession(""), "");
    const struct {
        const char* fault;
        const char* reported;
    } cases[] = {
        {"throw", "ABOUT: an exception escaped EntryPointFunc"},
        {"leak-suite", "ABOUT: 1 suite(s) still held"},
        {"unknown-suite", "unknown suite \"PF No Such Suite\""},
        {"unterminated-message", "return_msg not terminated"},
        {"negative-error", "negative error code -7"},
        {"bad-popup", "popup has 2 choices but num_choices 3"},
        {"num-params", "num_params is 3 after adding 1"},
        {"add-param-in-render", "add_param outside PF_Cmd_PARAMS_SETUP"},
        {"render-changes-value", "the render changed the value of record 1"},
        {"unknown-world", "get_pixel_data8 on a world this command was not given"},
        {"write-input", "the render wrote into the input layer"},
        {"write-padding", "the render wrote into the output's row padding"},
        {"error-without-message", "PF_OutFlag_DISPLAY_ERROR_MESSAGE without a message"},
        {"leak-handle", "1 handle(s) never disposed of"},
        {"double-dispose", "dispose of an unknown (or already disposed) handle"},
    };
    for (const auto& c : cases) {
        const std::string report = runSession(c.fault);
        EXPECT_NE(report.find(c.reported), std::string::npos) << c.fault << ":\n" << report;
    }
}
