// The gallery tool as a user meets it on a machine without a display (an ssh session, a build
// machine): run from a folder of its own with no display in the environment, what it prints, how
// it ends and which files it leaves where.

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct GalleryRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool in `folder` with the display variables removed and `variables` set on top.
GalleryRun runGallery(const fs::path& folder, const fs::path& scratch,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& variables)
{
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PELQA_LOG_RULES"})
        environment.erase(name);
    for (const auto& [name, value] : variables)
        environment[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment)
        envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText = {PELQA_STYLEGALLERY};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argText)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const fs::path outPath = scratch / "stdout.txt";
    const fs::path errPath = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    GalleryRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, PELQA_STYLEGALLERY, &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(pid, &run.status, 0);
    posix_spawn_file_actions_destroy(&actions);
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

// Everything under root, as paths relative to it; a folder's ends in '/'.
std::set<std::string> entriesUnder(const fs::path& root)
{
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return entries;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// "OUT" in an argument stands for the output folder, an absolute path beside the current folder.
struct GalleryCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> variables;
    int exitStatus;
    // Each must appear on standard output or standard error.
    std::vector<std::string> stdoutHas;
    std::vector<std::string> stderrHas;
    // The one line that says the pictures are drawn offscreen and what that cannot show.
    bool saysOffscreen;
    // Every file the run leaves, relative to the folder that holds "cwd" (the current folder)
    // and "out" (the output folder): no other may appear, not even an empty output folder, and
    // the pictures must be readable.
    std::set<std::string> files;
};

void PrintTo(const GalleryCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string kOffscreenLine = "drawing offscreen, whose 800x600 screen shows no scale above 1.0";

const GalleryCase kCases[] = {
    // As the README gives it, with the log let through so that where it goes shows.
    {"NoDisplay",
     {"--out", "OUT"},
     {{"PELQA_LOG_RULES", "lib.kernel=debug"}},
     0,
     {"scale 2.0 capped to 1.00 by the screen"},
     {"no display (DISPLAY and WAYLAND_DISPLAY are unset)"},
     true,
     {"out/about-1.0.png", "out/gallery-1.0.png", "out/stylegallery.log"}},
    // An ssh session whose X server has gone.
    {"StaleDisplay",
     {"--out", "OUT", "--scales", "1.0"},
     {{"DISPLAY", ":977"}},
     0,
     {},
     {"no display answers (DISPLAY=\":977\""},
     true,
     {"out/about-1.0.png", "out/gallery-1.0.png"}},
    {"Help",
     {"--help"},
     {},
     0,
     {"usage: pelqa_stylegallery", "PelqaStyle, ModernStyle or ModernGray"},
     {},
     false,
     {}},
    {"ShortHelp", {"--out", "OUT", "-h"}, {}, 0, {"usage: pelqa_stylegallery", "--scales"}, {}, false, {}},
    {"UnknownStyle",
     {"--out", "OUT", "--style", "Fusion"},
     {},
     1,
     {},
     {"unknown style \"Fusion\": the gallery draws PelqaStyle, ModernStyle or ModernGray"},
     false,
     {}},
    {"PelqaStyle",
     {"--out", "OUT", "--style", "PelqaStyle"},
     {},
     0,
     {"about-1.0.png (", "gallery-1.0.png ("},
     {},
     true,
     {"out/about-1.0.png", "out/gallery-1.0.png"}},
    {"ModernStyle",
     {"--out", "OUT", "--style", "ModernStyle"},
     {},
     0,
     {"modernstyle-gallery-1.0.png ("},
     {},
     true,
     {"out/modernstyle-about-1.0.png", "out/modernstyle-gallery-1.0.png"}},
    {"ModernGray",
     {"--out", "OUT", "--style", "ModernGray"},
     {},
     0,
     {"moderngray-gallery-1.0.png ("},
     {},
     true,
     {"out/moderngray-about-1.0.png", "out/moderngray-gallery-1.0.png"}},
};

class StyleGalleryWithoutDisplay : public testing::TestWithParam<GalleryCase> {};

TEST_P(StyleGalleryWithoutDisplay, EndsSaysAndWritesAsExpected)
{
    const GalleryCase& c = GetParam();
    QTemporaryDir root;
    QTemporaryDir scratch;
    ASSERT_TRUE(root.isValid() && scratch.isValid());
    const fs::path base = root.path().toStdString();
    fs::create_directory(base / "cwd");
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "OUT")
            argument = (base / "out").string();
    }

    const GalleryRun run = runGallery(base / "cwd", scratch.path().toStdString(), arguments, c.variables);
    const std::string streams = "stdout:\n" + run.out + "stderr:\n" + run.err;
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << streams;
    EXPECT_EQ(WEXITSTATUS(run.status), c.exitStatus) << streams;
    for (const std::string& part : c.stdoutHas)
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << streams;
    for (const std::string& part : c.stderrHas)
        EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << streams;
    EXPECT_EQ(linesWith(run.err, kOffscreenLine).size(), c.saysOffscreen ? 1u : 0u) << streams;
    if (!c.saysOffscreen && c.stderrHas.empty()) {
        EXPECT_EQ(run.err, "");
    }

    std::set<std::string> expected = c.files;
    expected.insert("cwd/");
    if (!c.files.empty())
        expected.insert("out/");
    EXPECT_EQ(entriesUnder(base), expected) << streams;
    for (const std::string& file : c.files) {
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
            EXPECT_FALSE(QImage(QString::fromStdString((base / file).string())).isNull()) << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StyleGalleryWithoutDisplay, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GalleryCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
