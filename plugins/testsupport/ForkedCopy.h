#pragma once
// A copy of the test process made by fork(), as a host makes one to run a helper, a preview or a
// render sub-process: it inherits the plug-in with its connection, but none of its threads.

#include <chrono>
#include <functional>

namespace Pelqa::PluginTest {

struct ForkedRun {
    // body's result as the copy's exit status; -1 when the copy did not end within the limit
    // (it is killed then) or ended otherwise.
    int status = -1;
    std::chrono::milliseconds took{0};
};

// Runs body in a forked copy, which then leaves through std::exit, so that the plug-in's
// exit-time clean-up runs there too. Nothing of the test framework may be used inside body.
ForkedRun runInForkedCopy(const std::function<int()>& body, std::chrono::seconds limit);

} // namespace Pelqa::PluginTest
