// The per-frame timing line: its format, the stage clock that feeds it, where it goes.

#include "engines/common/StageClock.h"
#include "engines/common/TimingLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Pelqa {
namespace {

// The sink lambda below captures nothing, so the lines it receives are gathered here at namespace
// scope.
std::vector<std::string> g_lines;

TEST(TimingLine, FormatWithAndWithoutBracketedParts)
{
    // Each entry pairs a name with its milliseconds: stages follow the total, joined by ", ", and
    // the parts, when given, follow in one parenthesised group.
    const TimingEntry stages[] = {{"init", 1}, {"out", 22}, {"PP", 7}};
    const TimingEntry parts[] = {{"PP.init", 3}, {"PP.do", 4}};
    EXPECT_EQ(formatTimingLine("FilterX", 30, stages, parts),
              "FilterX: total 30ms, init 1, out 22, PP 7 (PP.init 3, PP.do 4)");
    // Without parts there are no parentheses, and a zero total still prints as "0ms".
    EXPECT_EQ(formatTimingLine("FilterX", 0, stages), "FilterX: total 0ms, init 1, out 22, PP 7");
}

TEST(TimingLine, ClockStagesGoToTheInstalledSinkInLabelOrder)
{
    enum { kA, kB, kCount };
    char const* const labels[kCount] = {"a", "b"};
    StageClock<kCount> clock;
    // Each end() fills the slot of its index; the test compares against clock[kA] and clock[kB]
    // afterwards, so the actual durations never matter.
    clock.end(kA);
    clock.end(kB);
    setTimingSink([](char const* line) { g_lines.emplace_back(line); });
    writeTimingLine("FilterY", clock, labels);
    // Clearing the sink keeps later tests from writing into g_lines.
    setTimingSink(nullptr);
    ASSERT_EQ(g_lines.size(), 1u);
    // The total is read when the line is written, so only its shape is known here.
    const std::string& line = g_lines[0];
    const std::string tail = "ms, a " + std::to_string(clock[kA]) + ", b " + std::to_string(clock[kB]);
    // rfind with start position 0 matches only at the front, so this is a prefix check.
    EXPECT_EQ(line.rfind("FilterY: total ", 0), 0u) << line;
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
}

TEST(TimingLine, SwitchReadsItsVariableOnlyAtConstruction)
{
    // Each switch is built right after its own setenv or unsetenv, so "1" must read as on, and "0"
    // or a missing variable as off.
    setenv("PELQA_TEST_TIMING", "1", 1);
    TimingSwitch on("PELQA_TEST_TIMING");
    setenv("PELQA_TEST_TIMING", "0", 1);
    TimingSwitch off("PELQA_TEST_TIMING");
    unsetenv("PELQA_TEST_TIMING");
    TimingSwitch unset("PELQA_TEST_TIMING");
    EXPECT_TRUE(on.on());
    EXPECT_FALSE(off.on());
    EXPECT_FALSE(unset.on());
    // set() overrides what was read from the variable, whatever it held.
    off.set(true);
    EXPECT_TRUE(off.on());
}

} // namespace
} // namespace Pelqa
