// ofx-render, ae-render and child-render where Qt's GUI cannot start or fonts cannot be read: no
// offscreen platform plug-in (a qt.conf beside the tool naming an empty plug-in folder), and
// FONTCONFIG_FILE naming /dev/zero or a FIFO that nobody writes. --help and a refused command line
// are answered at once all the same; a picture that needs no fonts is drawn without a platform,
// and an SVG document is refused in one line; a child program that cannot read the font
// configuration ends the render with its reason. Every run is bounded by a time-out that kills it
// with what it started, so that a tool that hangs fails its row. One table per shape, a row per
// tool and case.

#include "plugins/testsupport/ToolCommands.h"
#include "tools/picturefiles/tests/TestFiles.h"
#include "tools/picturefiles/tests/ToolRows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pelqa::PictureTest;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommand;
using Pelqa::PluginTest::toolName;

enum class Setting { NoPlatform, FontsFromZero, FontsFromFifo };

// The tool's command with its program replaced by a copy beside a qt.conf whose plug-in folder
// is empty, or left as it is with the environment that names the font configuration, as one line
// run under a time-out. GNU timeout signals its whole process group: the child programs a hung
// tool started go too.
std::string commandIn(Setting setting, const Scratch& scratch, std::vector<std::string> command)
{
    std::string prefix = "timeout -s KILL " + std::to_string(int(3 * secondsAllowed())) + " ";
    if (setting == Setting::NoPlatform) {
        fs::create_directories(scratch / "tool/plugins");
        const fs::path copy = fs::path(scratch / "tool") / fs::path(command[0]).filename();
        fs::copy_file(command[0], copy, fs::copy_options::overwrite_existing);
        writeFile(scratch / "tool/qt.conf", "[Paths]\nPlugins = " + scratch / "tool/plugins" + "\n");
        command[0] = copy.string();
    } else if (setting == Setting::FontsFromZero) {
        prefix += "env FONTCONFIG_FILE=/dev/zero ";
    } else {
        ::mkfifo((scratch / "fonts.conf").c_str(), 0600);
        prefix += "env FONTCONFIG_FILE=" + scratch / "fonts.conf" + " ";
    }
    std::string line = prefix;
    for (const std::string& word : command)
        line += " " + word;
    return line;
}

const std::vector<std::pair<Setting, std::string>> kSettings = {
    {Setting::NoPlatform, "no_platform"},
    {Setting::FontsFromZero, "fonts_from_zero"},
    {Setting::FontsFromFifo, "fonts_from_fifo"},
};

// --- The command line --------------------------------------------------------------------------

struct LineCase {
    std::string name;
    Setting setting;
    std::string argument;
    int code;
    // What the output begins with, after the tool's name.
    std::string begins;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandLineWithoutGui : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineWithoutGui, IsAnsweredAtOnce)
{
    const LineCase& c = GetParam();
    Scratch scratch;
    const ToolRun r = run(commandIn(c.setting, scratch, {toolCommand(c.tool, "", "")[0], c.argument}));
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_EQ(r.out.rfind(c.begins + toolName(c.tool), 0), 0u) << r.out;
    EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
}

std::vector<LineCase> lineCases()
{
    std::vector<LineCase> cases;
    for (const auto& [setting, name] : kSettings) {
        cases.push_back({name + "_help", setting, "--help", 0, "usage: "});
        cases.push_back({name + "_unknown_option", setting, "--no-such-option", 1, ""});
    }
    return perTool(cases);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineWithoutGui, testing::ValuesIn(lineCases()), rowName<LineCase>);

// --- A picture without a platform --------------------------------------------------------------

struct PictureCase {
    std::string name;
    std::string file;
    std::string bytes;
    int code;
    // A line of the output; "" for none.
    std::string says;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

class PictureWithoutPlatform : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureWithoutPlatform, IsDrawnOrRefusedInOneLine)
{
    const PictureCase& c = GetParam();
    Scratch scratch;
    const std::string in = scratch / c.file;
    writeFile(in, c.bytes);
    const ToolRun r =
        run(commandIn(Setting::NoPlatform, scratch, toolCommand(c.tool, in, scratch / "drawing.png")));
    EXPECT_EQ(r.code, c.code) << r.out;
    if (!c.says.empty()) {
        EXPECT_NE(r.out.find(toolName(c.tool) + (": cannot read the picture " + in + c.says)),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("Qt platform plugin could be initialized"), std::string::npos) << r.out;
    }
    EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
}

std::vector<PictureCase> pictureCases()
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                            "<text x=\"2\" y=\"15\">Hi</text></svg>";
    return perTool<PictureCase>({
        {"png", "in.png", pngOf(40, 20, true), 0, ""},
        {"svg_with_text", "in.svg", svg, 1,
         ": it is an SVG document, whose text is drawn with fonts, and Qt's offscreen platform "
         "cannot start (Could not find the Qt platform plugin \"offscreen\""},
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureWithoutPlatform, testing::ValuesIn(pictureCases()),
                         rowName<PictureCase>);

// The frames of a sequence are checked, and their folder made, one after another before the
// first is drawn: a later frame refused for its fonts leaves no folder made for the earlier ones.
TEST(PictureWithoutPlatform, ASequenceRefusedForItsFontsLeavesNoFolderItMade)
{
    Scratch scratch;
    writeFile(scratch / "frame1.pic", pngOf(40, 20, true));
    writeFile(scratch / "frame2.pic",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
              "<text x=\"2\" y=\"15\">Hi</text></svg>");
    std::vector<std::string> command =
        toolCommand(Tool::OfxRender, scratch / "frame#.pic", scratch / "made/drawn#.png");
    command.insert(command.end(), {"--frames", "1-2"});
    const ToolRun r = run(commandIn(Setting::NoPlatform, scratch, command));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("cannot read the picture " + scratch / "frame2.pic"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(scratch / "made")) << r.out;
}

// --- A child program without fonts -------------------------------------------------------------

struct ChildCase {
    std::string name;
    Setting setting;
    Tool tool = Tool::OfxRender;
};

void PrintTo(const ChildCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChildWithoutFonts : public testing::TestWithParam<ChildCase> {};

TEST_P(ChildWithoutFonts, FailsWithItsReason)
{
    const ChildCase& c = GetParam();
    Scratch scratch;
    const std::string in = scratch / "in.png";
    writeFile(in, pngOf(40, 20, true));
    const ToolRun r = run(commandIn(c.setting, scratch, toolCommand(c.tool, in, scratch / "drawing.png")));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Handshake failed: the drawing program exited with status 5: its font "
                         "configuration (FONTCONFIG_FILE) cannot be read"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("(FONTCONFIG_FILE) is no regular file"), std::string::npos) << r.out;
    EXPECT_LT(r.seconds, secondsAllowed()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, ChildWithoutFonts,
                         testing::ValuesIn(perTool<ChildCase>({
                             {"fonts_from_zero", Setting::FontsFromZero},
                             {"fonts_from_fifo", Setting::FontsFromFifo},
                         })),
                         rowName<ChildCase>);

} // namespace
