// ofx-render, ae-render and child-render as a user meets them: --help, parameters named by id or
// label (in English whatever language the child speaks), values checked before anything is drawn
// or listed, the output's format and folder. One table of cases, a row per tool and case;
// ofx-render drives the Artistic bundle, ae-render and child-render the Esquisse edition, so
// that the ids of a row are its tool's.

#include "plugins/testsupport/ShellRun.h"
#include "plugins/testsupport/TempDir.h"
#include "plugins/testsupport/ToolCommands.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Pelqa::PluginTest::TempDir;
using Pelqa::PluginTest::Tool;
using Pelqa::PluginTest::toolCommandLine;

using ToolRun = Pelqa::PluginTest::ShellRun;

// Standard output, and error unless left out.
ToolRun run(const std::string& command, bool withErrors = true)
{
    return Pelqa::PluginTest::runShell(command + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

// A small picture, so that a row that draws is quick.
std::string smallPicture(const TempDir& dir)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(4 * x, 5 * y, (x * y) & 0xFF, 255));
    const std::string path = (dir.path() / "in.png").string();
    image.save(QString::fromStdString(path));
    return path;
}

struct Case {
    const char* name;
    Tool tool;
    std::string arguments; // after the tool's own --input and --output
    std::string output;    // below the scratch folder
    int status;
    std::string said; // a line or part of one the tool prints
    // The interface language stored in the user's settings ("LangNo"); null: none stored.
    const char* language = nullptr;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// A row that refuses (status 1) leaves no picture; one that draws leaves it.
class ToolCommandLine : public testing::TestWithParam<Case> {};

TEST_P(ToolCommandLine, ActsAsTheConventionSays)
{
    const Case& c = GetParam();
    // The test's own settings folder (the test main's), which the tool's child reads; a row of
    // another language run before this one in the same process must not leave its language here.
    const fs::path settings = fs::path(std::getenv("XDG_CONFIG_HOME")) / "PELQA";
    fs::remove(settings / "Grafel Video.conf");
    if (c.language) {
        fs::create_directories(settings);
        std::ofstream(settings / "Grafel Video.conf") << "[General]\nLangNo=" << c.language << "\n";
    }
    const TempDir dir;
    const fs::path out = dir.path() / c.output;
    const ToolRun r = run(toolCommandLine(c.tool, smallPicture(dir), out.string()) + " " + c.arguments);
    EXPECT_EQ(r.code, c.status) << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << "expected: " << c.said << "\n" << r.out;
    if (c.arguments.find("--list") == std::string::npos) {
        EXPECT_EQ(fs::exists(out), c.status == 0) << r.out;
    }
}

const Case kCases[] = {
    // Parameters by label; a label two parameters share is refused with their ids.
    {"ofx_label", Tool::OfxRender, "--set Simplicity=60", "out.png", 0, "frame 0 ->"},
    {"child_label", Tool::ChildRender, "--set refine=60", "out.png", 0, ""},
    {"ae_shared_label", Tool::AeRender, "--set 'Level of Details=50'", "out.png", 1,
     "ae-render: \"Level of Details\" names 2 parameters: give the id 9 or 14 (see --list)"},
    {"child_shared_label", Tool::ChildRender, "--set Tone=50", "out.png", 1,
     "child-render: \"Tone\" names 2 parameters: give the id 11 or 18 (see --list)"},
    // An id is the parameter's id in every tool (ae-render took a record index).
    {"ae_id", Tool::AeRender, "--set 5=false --list", "out.png", 0,
     "5  checkbox  \"Black & White\"  in 4  = false\n"},
    // Presets by name everywhere; a choice's number counts from 1 everywhere.
    {"ae_preset_by_name", Tool::AeRender, "--preset 'PELQA Natural [Color]' --list", "out.png", 0,
     "28  popup  \"Preset\"  = 22 (PELQA Natural [Color])  {1: Custom | 2: Default | 3: PELQA Accents [B&W]"},
    {"ofx_choice_from_1", Tool::OfxRender, "--set 31=2 --list", "out.png", 0,
     "P_31  Choice  \"Preset\"  = 2 (Default)  {1: Custom | 2: Default | 3: PELQA Charcoal [B&W]"},
    // Values are checked before anything is drawn.
    {"ofx_out_of_range", Tool::OfxRender, "--set 7=500", "out.png", 1,
     "ofx-render: P_7 (Simplicity) takes a number from 0 to 100, not \"500\""},
    {"ofx_checkbox", Tool::OfxRender, "--set 6=maybe", "out.png", 1,
     "ofx-render: P_6 (Black & White) takes true or false (or 1 or 0), not \"maybe\""},
    {"child_checkbox", Tool::ChildRender, "--set 5=maybe", "out.png", 1,
     "child-render: 5 (Black & White) takes true or false (or 1 or 0), not \"maybe\""},
    {"child_slider", Tool::ChildRender, "--set 6=abc", "out.png", 1,
     "child-render: 6 (Width) takes a number from 1 to 100, not \"abc\""},
    {"child_out_of_range", Tool::ChildRender, "--set 24=99", "out.png", 1,
     "child-render: 24 (Post-Blur) takes a number from 5 to 50, not \"99\""},
    {"child_choice", Tool::ChildRender, "--set 28=abc", "out.png", 1,
     "child-render: 28 (Preset) takes an option's text or its number from 1 to 22 (see --list), not \"abc\""},
    {"ae_time", Tool::AeRender, "--time abc", "out.png", 1,
     "ae-render: --time takes a whole number, not \"abc\""},
    {"child_size_beyond_a_frame", Tool::ChildRender, "--size 100000x100000", "out.png", 1,
     "child-render: --size 100000x100000 is larger than one frame can be for the drawing process"},
    {"child_bad_argument", Tool::ChildRender, "--frobnicate", "out.png", 1,
     "child-render: unknown argument \"--frobnicate\""},
    // The output's format is the one its suffix names, or the name is refused before drawing.
    {"ofx_exr", Tool::OfxRender, "", "x.exr", 1,
     "\"exr\" names no format that can be written here; end the name with ."},
    {"ae_exr", Tool::AeRender, "", "x.exr", 1,
     "\"exr\" names no format that can be written here; end the name with ."},
    {"child_exr", Tool::ChildRender, "", "x.exr", 1,
     "\"exr\" names no format that can be written here; end the name with ."},
    {"ofx_no_suffix", Tool::OfxRender, "", "picture", 1, "its name has no suffix to say the format"},
    {"ae_no_suffix", Tool::AeRender, "", "picture", 1, "its name has no suffix to say the format"},
    {"child_no_suffix", Tool::ChildRender, "", "picture", 1, "its name has no suffix to say the format"},
    // A missing output folder is made.
    {"ofx_new_folder", Tool::OfxRender, "", "new/folder/x.png", 0, ""},
    {"ae_new_folder", Tool::AeRender, "", "new/folder/x.png", 0, ""},
    {"child_new_folder", Tool::ChildRender, "", "new/folder/x.png", 0, ""},
    // --list checks the edits and shows the values after them, in command-line order.
    {"ofx_list_unknown_parameter", Tool::OfxRender, "--set nosuch=1 --list", "out.png", 1,
     "ofx-render: no parameter \"nosuch\" (see --list)"},
    {"ae_list_unknown_parameter", Tool::AeRender, "--set nosuch=1 --list", "out.png", 1,
     "ae-render: no parameter \"nosuch\" (see --list)"},
    {"child_list_unknown_parameter", Tool::ChildRender, "--set nosuch=1 --list", "out.png", 1,
     "child-render: no parameter \"nosuch\" (see --list)"},
    {"ofx_list_unknown_preset", Tool::OfxRender, "--preset nosuch --list", "out.png", 1,
     "ofx-render: no preset \"nosuch\" (see --list)"},
    {"ae_list_unknown_preset", Tool::AeRender, "--preset nosuch --list", "out.png", 1,
     "ae-render: no preset \"nosuch\" (see --list)"},
    {"child_list_unknown_preset", Tool::ChildRender, "--preset nosuch --list", "out.png", 1,
     "child-render: no preset \"nosuch\" (see --list)"},
    {"ofx_list_after_edits", Tool::OfxRender, "--set 6=true --list", "out.png", 0,
     "P_6  Boolean  \"Black & White\"  in P_5  = true\n"},
    {"ae_list_after_edits", Tool::AeRender, "--set 5=false --list", "out.png", 0,
     "5  checkbox  \"Black & White\"  in 4  = false\n"},
    {"child_list_after_edits", Tool::ChildRender, "--set 5=false --list", "out.png", 0,
     "5  checkbox  \"Black & White\"  in 4  = false\n"},
    {"ofx_preset_after_chooser_value", Tool::OfxRender, "--set 31=3 --preset 'PELQA Natural [Color]' --list",
     "out.png", 0, "(PELQA Natural [Color])  {1: Custom"},
    {"ae_preset_after_chooser_value", Tool::AeRender, "--set 28=3 --preset 'PELQA Natural [Color]' --list",
     "out.png", 0, "28  popup  \"Preset\"  = 22 (PELQA Natural [Color])"},
    {"child_preset_after_chooser_value", Tool::ChildRender, "--set 28=3 --preset 'PELQA Natural [Color]' --list",
     "out.png", 0, "28  combobox  \"Preset\"  = 22 (PELQA Natural [Color])"},
    // A program that is no program is refused, as a missing one is.
    {"child_folder_as_program", Tool::ChildRender, "--child .", "out.png", 1,
     "child-render: cannot start .: it is a folder, not a program"},
    // English labels and preset names whatever language the child speaks; its own names too.
    {"ofx_german_default", Tool::OfxRender, "--preset Default --list", "out.png", 0,
     "P_31  Choice  \"Vorgabe\"  = 2 (Standard)", "de"},
    {"ae_german_default", Tool::AeRender, "--preset Default --list", "out.png", 0,
     "28  popup  \"Vorgabe\"  = 2 (Standard)", "de"},
    {"child_german_default", Tool::ChildRender, "--preset Default", "out.png", 0, "", "de"},
    {"ofx_german_preset_by_label", Tool::OfxRender, "--set 'Preset=PELQA Natural [Color]' --list", "out.png", 0,
     "(PELQA Natural [Color])  {1: Benutzerdefiniert | 2: Standard", "de"},
    {"ae_german_preset_by_label", Tool::AeRender, "--set 'Preset=PELQA Natural [Color]' --list", "out.png", 0,
     "28  popup  \"Vorgabe\"  = 22 (PELQA Natural [Color])", "de"},
    {"child_german_preset_by_label", Tool::ChildRender, "--set 'Preset=PELQA Natural [Color]' --list", "out.png", 0,
     "28  combobox  \"Vorgabe\"  = 22 (PELQA Natural [Color])", "de"},
    {"ofx_german_checkbox_by_label", Tool::OfxRender, "--set 'Black & White=true' --list", "out.png", 0,
     "P_6  Boolean  \"Schwarzweiß\"  in P_5  = true\n", "de"},
    {"ae_german_checkbox_by_label", Tool::AeRender, "--set 'Black & White=false' --list", "out.png", 0,
     "5  checkbox  \"Schwarzweiß\"  in 4  = false\n", "de"},
    {"child_german_checkbox_by_label", Tool::ChildRender, "--set 'Black & White=false'", "out.png", 0, "", "de"},
    // A value given by its English label takes the chooser to "Custom", shown in French.
    {"ofx_french_custom", Tool::OfxRender, "--set 'Black & White=true' --list", "out.png", 0, "= 1 (Personnalisé)",
     "fr"},
    {"ae_french_custom", Tool::AeRender, "--set 'Black & White=false' --list", "out.png", 0, "= 1 (Personnalisé)",
     "fr"},
    {"child_french_custom", Tool::ChildRender, "--set 'Black & White=false' --list", "out.png", 0,
     "= 1 (Personnalisé)", "fr"},
    {"ofx_german_own_label", Tool::OfxRender, "--set 'schwarzweiß=true' --list", "out.png", 0,
     "P_6  Boolean  \"Schwarzweiß\"  in P_5  = true\n", "de"},
};

INSTANTIATE_TEST_SUITE_P(Rows, ToolCommandLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// --help: a complete usage on standard output, exit status 0, with the exit statuses the tool
// gives and no other.
struct HelpCase {
    const char* name;
    Tool tool;
    bool strictStatus;  // 3, with --strict
    bool timeoutStatus; // 4, with --timeout
};

void PrintTo(const HelpCase& c, std::ostream* out)
{
    *out << c.name;
}

class ToolHelp : public testing::TestWithParam<HelpCase> {};

TEST_P(ToolHelp, PrintsTheWholeUsage)
{
    const HelpCase& c = GetParam();
    const std::string command = toolCommandLine(c.tool, "in.png", "out.png") + " --help";
    const ToolRun r = run(command, false);
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* part :
         {"usage: ", "--set ID=VALUE", "--preset NAME", "--list", "  ID     ", "  VALUE  ",
          "  read (told by their content", "  written in the format", "Exit status:\n  0  done", "\n  1  refused",
          "\n  2  the plug-in or child program failed"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    EXPECT_EQ(r.out.find("\n  3  --strict") != std::string::npos, c.strictStatus) << r.out;
    EXPECT_EQ(r.out.find("\n  4  --timeout") != std::string::npos, c.timeoutStatus) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolHelp,
                         testing::Values(HelpCase{"ofx_render", Tool::OfxRender, true, true},
                                         HelpCase{"ae_render", Tool::AeRender, true, false},
                                         HelpCase{"child_render", Tool::ChildRender, false, false}),
                         [](const testing::TestParamInfo<HelpCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
