// child-render against the real Esquisse child program: a picture in, a drawing of the same size
// with the picture's alpha out, through defaults, presets, given values and deep rows.

#include "tools/childrender/ChildValues.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A private directory per test, removed however the test ends.
struct Scratch {
    fs::path dir;
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "child-render-test-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string operator/(const char* name) const { return (dir / name).string(); }
};

// A 48 x 32 picture with edges, colour and varying alpha.
std::string writePicture(const Scratch& scratch)
{
    QImage image(48, 32, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool disc = (x - 20) * (x - 20) + (y - 15) * (y - 15) < 100;
            image.setPixel(x, y, qRgba(disc ? 220 : 40 + 4 * x, disc ? 60 : 5 * y, 120, 255 - 3 * x));
        }
    const std::string path = scratch / "in.png";
    image.save(QString::fromStdString(path));
    return path;
}

// Runs child-render on a child program with extra environment variables ("NAME=value ...").
int runTool(const std::string& arguments, const char* child = ESQUISSE_CHILD, const std::string& environment = "")
{
    const std::string command = "env " + environment + " " + CHILD_RENDER + " --child " + child + " " + arguments +
                                " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Lines of text that contain part.
int countLines(const std::string& text, const std::string& part)
{
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        n += line.find(part) != std::string::npos;
    return n;
}

TEST(ChildRender, DrawsAPictureWithTheEsquisseChild)
{
    Scratch scratch;
    const std::string in = writePicture(scratch);
    const QImage source(QString::fromStdString(in));
    struct Case {
        const char* what;
        std::string arguments;
    };
    const Case cases[] = {
        {"defaults", ""},
        {"preset", "--preset 'PELQA Natural [Color]'"},
        {"values", "--set 5=false --set 17=200 --set 23=false"},
        {"deep rows", "--deep --preset 'PELQA Ink brush [B&W]'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = scratch / "out.png";
        fs::remove(out);
        ASSERT_EQ(runTool("--in " + in + " --out " + out + " " + c.arguments), 0);
        const QImage drawn = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(drawn.size(), source.size());
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                ASSERT_EQ(qAlpha(drawn.pixel(x, y)), qAlpha(source.pixel(x, y))) << x << "," << y;
    }
}

TEST(ChildRender, RefusesWhatTheChildDoesNotKnow)
{
    Scratch scratch;
    const std::string in = writePicture(scratch);
    const std::string out = scratch / "out.png";
    EXPECT_EQ(runTool("--in " + in + " --out " + out + " --preset 'No such preset'"), 1);
    EXPECT_EQ(runTool("--in " + in + " --out " + out + " --set 99=1"), 1);
    EXPECT_EQ(runTool("--in " + scratch / "missing.png" + " --out " + out), 1);
    EXPECT_EQ(runTool("--in " + in), 1);
    EXPECT_FALSE(fs::exists(out));
}

// Given values are drawn: the child draws a chosen preset's values in place of the text's, so
// child-render puts the chooser on "Custom" with them, and refuses them beside a preset.
TEST(ChildRender, GivenValuesAreDrawnNotReplacedByAPreset)
{
    Scratch scratch;
    const std::string in = writePicture(scratch);
    // Share of the drawing's pixels that carry colour (red, green and blue not all equal).
    const auto colourShare = [&](const std::string& values) {
        const std::string out = scratch / "out.png";
        fs::remove(out);
        EXPECT_EQ(runTool("--in " + in + " --out " + out + " " + values), 0) << values;
        const QImage drawn = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_ARGB32);
        int coloured = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb p = drawn.pixel(x, y);
                coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
            }
        return double(coloured) / double(std::max(1, drawn.width() * drawn.height()));
    };
    // Parameter 5 is "Black & White", on in the default look.
    EXPECT_EQ(colourShare(""), 0.0);
    EXPECT_GT(colourShare("--set 5=false"), 0.2);
    // Given with the chooser's own value, a preset wins: that is asked for.
    EXPECT_EQ(colourShare("--set 28=2 --set 5=false"), 0.0);
    EXPECT_EQ(runTool("--in " + in + " --out " + scratch / "both.png" + " --preset 'PELQA Natural [Color]' --set 5=false"),
              1);
    EXPECT_FALSE(fs::exists(scratch / "both.png"));
}

// Each engine's timing switch gives one line per frame in the child's application log, with the
// log's default rules (which keep only critical lines of their own).
TEST(ChildRender, TimingSwitchesWriteTheirLineWithTheDefaultRules)
{
    struct Case {
        const char* child;
        const char* variable;
        const char* line;
    };
    const Case cases[] = {
        {ARTISTIC_CHILD, "PELQA_ARTISTIC_TIMING", "[dbg] [default] FilterArtistic: total "},
        {ESQUISSE_CHILD, "PELQA_DRAW_TIMING", "[dbg] [default] FilterDraw: total "},
        {CLASSIC_CHILD, "PELQA_CLASSIC_TIMING", "[dbg] [default] FilterClassic: total "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        for (const bool on : {true, false}) {
            Scratch scratch;
            const std::string in = writePicture(scratch);
            const std::string environment = "-u PELQA_LOG_RULES XDG_DATA_HOME=" + scratch / "data" + " " +
                                            c.variable + "=" + (on ? "1" : "0");
            ASSERT_EQ(runTool("--in " + in + " --out " + scratch / "out.png", c.child, environment), 0);
            // The log file is made by its first line: without the switch there may be none.
            const std::string log = readText(scratch / "data/PELQA/Logs/Pelqa_1.log");
            EXPECT_EQ(countLines(log, c.line), on ? 1 : 0) << log;
            if (on) {
                EXPECT_NE(log.find("Active Log Rules:\n*=critical\nqt*=info\n"), std::string::npos) << log;
            }
        }
    }
}

// Anything that runs as the user may leave a FIFO or a huge file where the child reads its
// settings and logging rules at start-up. The child still starts and draws well within the
// plug-in's 30-second handshake, and its log says what it left alone.
TEST(ChildRender, SettingsAndRulesFilesCannotHoldTheChildUp)
{
    struct Case {
        const char* what;
        const char* file; // below the scratch folder
        bool fifo;
        const char* logged;
    };
    const Case cases[] = {
        {"rules file a FIFO", "data/PELQA/Logs/LogRules.txt", true, "Error opening"},
        {"settings file a FIFO", "config/PELQA/Grafel Video.conf", true, "is not a regular file of at most"},
        {"rules file of 200,000 rules", "data/PELQA/Logs/LogRules.txt", false, "Logger WARNING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        const std::string in = writePicture(scratch);
        const fs::path file = scratch.dir / c.file;
        fs::create_directories(file.parent_path());
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream rules(file);
            rules << "[common]\n";
            for (int i = 0; i < 200000; ++i)
                rules << "lib.c" << i << "=debug\n";
        }
        const std::string environment = "-u PELQA_LOG_RULES XDG_DATA_HOME=" + scratch / "data" +
                                        " XDG_CONFIG_HOME=" + scratch / "config";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(runTool("--in " + in + " --out " + scratch / "out.png", ESQUISSE_CHILD, environment), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_NE(readText(scratch / "data/PELQA/Logs/Pelqa_1.log").find(c.logged), std::string::npos);
    }
}

TEST(ChildValues, DefaultsPresetsAndOverridesFromADescription)
{
    Pelqa::VRPC::ParamTree description;
    Pelqa::VRPC::addComboboxParam(description, 28, "Preset", 2, 2, "Custom|Default|Ink", 2);
    Pelqa::VRPC::addStartGroup(description, 1, "General");
    Pelqa::VRPC::addSliderParam(description, 2, "Refine", 70, 70, 10, 100, 2);
    Pelqa::VRPC::addEndGroup(description, 3);
    Pelqa::VRPC::addCheckboxParam(description, 5, "Black & White", true, true, 2);
    auto values = Pelqa::ChildRender::defaultValues(description);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], (std::pair<int32_t, std::string>{28, "2"}));
    EXPECT_EQ(values[1], (std::pair<int32_t, std::string>{2, "70"}));
    EXPECT_EQ(values[2], (std::pair<int32_t, std::string>{5, "true"}));
    EXPECT_TRUE(Pelqa::ChildRender::setValue(values, 2, "33"));
    EXPECT_FALSE(Pelqa::ChildRender::setValue(values, 1, "33"));   // a group has no value
    const auto back = Pelqa::VRPC::deserialize(Pelqa::ChildRender::valuesText(values));
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(std::next(back.begin())->second.get<std::string>("value"), "33");
}

// A child's description as it reaches child-render in English or in German: a preset chooser,
// a group with a slider, and a check box.
Pelqa::VRPC::ParamTree smallDescription(bool german)
{
    Pelqa::VRPC::ParamTree description;
    Pelqa::VRPC::addComboboxParam(description, 28, german ? "Vorgabe" : "Preset", 2, 2,
                                  german ? "Benutzerdefiniert|Standard|Ink|Artist" : "Custom|Default|Ink|Artist", 2);
    Pelqa::VRPC::addStartGroup(description, 1, german ? "Allgemein" : "General");
    Pelqa::VRPC::addSliderParam(description, 2, german ? "Verfeinern" : "Refine", 70, 70, 10, 100, 2);
    Pelqa::VRPC::addEndGroup(description, 3);
    Pelqa::VRPC::addCheckboxParam(description, 5, german ? "Schwarzweiß" : "Black & White", true, true, 2);
    return description;
}

// What child-render sends for a command line's edits, and what --list then shows: the edits in
// command-line order, every one checked, a preset's values never silently put in place of given
// ones, and the English names in a German description.
TEST(ChildValues, EditsApplyInCommandLineOrder)
{
    using Pelqa::ChildRender::Edit;
    struct Case {
        const char* what;
        bool german;
        std::vector<Edit> edits;
        const char* chooser;       // the chooser's value sent; null: refused
        const char* blackAndWhite; // the check box's value sent
        const char* refusal;       // part of the reason when refused
    };
    const Edit ink{true, "Ink", ""}, artist{true, "Artist", ""}, colour{false, "5", "false"};
    const Case cases[] = {
        {"a preset after the chooser's value", false, {{false, "Preset", "3"}, artist}, "4", "true", ""},
        {"the chooser's value after a preset", false, {artist, {false, "28", "3"}}, "3", "true", ""},
        {"a value puts the chooser on Custom", false, {colour}, "1", "false", ""},
        {"a value after Custom chosen by name", false, {{true, "Custom", ""}, colour}, "1", "false", ""},
        {"a value with the chooser's own value", false, {{false, "28", "3"}, colour}, "3", "false", ""},
        {"a value before a preset", false, {colour, ink}, nullptr, "", "the preset's values would replace those of --set"},
        {"a value after a preset", false, {ink, colour}, nullptr, "", "the preset's values would replace those of --set"},
        {"an unknown parameter", false, {colour, {false, "nosuch", "1"}}, nullptr, "", "no parameter \"nosuch\""},
        {"an unknown preset", false, {{true, "nosuch", ""}}, nullptr, "", "no preset \"nosuch\""},
        {"German: Default", true, {{true, "Default", ""}}, "2", "true", ""},
        {"German: Standard", true, {{true, "standard", ""}}, "2", "true", ""},
        {"German: the chooser by its English label", true, {{false, "Preset", "Ink"}}, "3", "true", ""},
        {"German: Custom by its English name", true, {{false, "Preset", "Custom"}, colour}, "1", "false", ""},
        {"German: a check box by its English label", true, {{false, "Black & White", "false"}}, "1", "false", ""},
        {"German: a check box by its German label", true, {{false, "schwarzweiß", "false"}}, "1", "false", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pelqa::VRPC::ParamTree description = smallDescription(c.german);
        std::vector<Pelqa::ToolCommandLine::ToolParam> params = Pelqa::ChildRender::toolParams(description);
        std::vector<std::pair<int32_t, std::string>> values;
        std::string error;
        const bool applied = Pelqa::ChildRender::applyEdits(description, c.edits, params, values, error);
        ASSERT_EQ(applied, c.chooser != nullptr) << error;
        if (!applied) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            continue;
        }
        const std::vector<std::pair<int32_t, std::string>> expected = {{28, c.chooser}, {2, "70"}, {5, c.blackAndWhite}};
        EXPECT_EQ(values, expected);
        // --list shows what is sent: the chooser's option counted from 0, the check box as 1 or 0.
        EXPECT_EQ(params[0].value, std::stod(c.chooser) - 1);
        EXPECT_EQ(params[4].value, std::string(c.blackAndWhite) == "true" ? 1 : 0);
    }
}

} // namespace
