// The English names the tools take whatever language a child program speaks, against the real
// programs and catalogues: each edition listed in every language of the catalogues gives, label
// by label and option by option, the names of its English listing. ae-render's labels are the
// After Effects records', cut to 31 bytes.

#include "plugins/testsupport/ShellRun.h"
#include "plugins/testsupport/TempDir.h"
#include "tools/commandline/EnglishNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace {

using Pelqa::PluginTest::TempDir;
using Pelqa::ToolCommandLine::ToolParam;

const char* const kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "jp", "ru"};

// A --list line's id, label and options (the form is tools/README.md's).
ToolParam parseLine(const std::string& line)
{
    ToolParam p;
    p.id = line.substr(0, line.find("  "));
    const size_t open = line.find('"');
    const size_t close = line.find('"', open + 1);
    if (open != std::string::npos && close != std::string::npos)
        p.label = line.substr(open + 1, close - open - 1);
    const size_t brace = line.rfind("  {");
    if (brace != std::string::npos && line.back() == '}') {
        const std::string options = line.substr(brace + 3, line.size() - brace - 4);
        for (size_t from = 0; from <= options.size();) {
            size_t to = options.find(" | ", from);
            if (to == std::string::npos)
                to = options.size();
            const std::string option = options.substr(from, to - from);
            p.options.push_back(option.substr(option.find(": ") + 2));
            from = to + 3;
        }
    }
    return p;
}

std::vector<ToolParam> parseListing(const std::string& text)
{
    std::vector<ToolParam> params;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        params.push_back(parseLine(text.substr(from, end - from)));
    return params;
}

struct Lister {
    const char* name;
    std::string command; // prints the parameters on standard output
    size_t labelBytes;
};

TEST(EnglishNames, EveryEditionInEveryLanguageGivesItsEnglishNames)
{
    const std::string childRender = std::string(PELQA_CHILD_RENDER) + " --list --child ";
    // <bundle>/Contents/<arch>/<module> gives <bundle>.
    const std::string aeBundle =
        std::filesystem::path(PELQA_AE_MODULE).parent_path().parent_path().parent_path().string();
    const Lister listers[] = {
        {"Artistic", childRender + PELQA_ARTISTIC_CHILD, 0},
        {"Esquisse", childRender + PELQA_ESQUISSE_CHILD, 0},
        {"Classic", childRender + PELQA_CLASSIC_CHILD, 0},
        {"Esquisse through ae-render", std::string(PELQA_AE_RENDER) + " --list --bundle " + aeBundle, 31},
    };

    // Every listing at once: each starts a child program of its own, with settings of its own.
    const TempDir dir;
    std::map<std::pair<std::string, std::string>, std::future<Pelqa::PluginTest::ShellRun>> listings;
    for (const char* language : kLanguages) {
        const std::filesystem::path config = dir.path() / language;
        std::filesystem::create_directories(config / "PELQA");
        std::ofstream(config / "PELQA/Grafel Video.conf") << "[General]\nLangNo=" << language << "\n";
        for (const Lister& lister : listers)
            listings[{lister.name, language}] = std::async(std::launch::async, [=] {
                return Pelqa::PluginTest::runShell("XDG_CONFIG_HOME=" + config.string() + " " + lister.command +
                                                   " 2>/dev/null");
            });
    }

    std::map<std::pair<std::string, std::string>, Pelqa::PluginTest::ShellRun> listed;
    for (auto& [key, listing] : listings)
        listed[key] = listing.get();

    for (const Lister& lister : listers) {
        const Pelqa::PluginTest::ShellRun& english = listed[{lister.name, "en"}];
        ASSERT_EQ(english.code, 0) << lister.name;
        const std::vector<ToolParam> expected = parseListing(english.out);
        for (const char* language : kLanguages) {
            SCOPED_TRACE(std::string(lister.name) + " in " + language);
            const Pelqa::PluginTest::ShellRun& listing = listed[{lister.name, language}];
            ASSERT_EQ(listing.code, 0);
            std::vector<ToolParam> params = parseListing(listing.out);
            ASSERT_EQ(params.size(), expected.size()) << listing.out;
            Pelqa::ToolCommandLine::addEnglishNames(params, lister.labelBytes);
            size_t translated = 0;
            for (size_t i = 0; i < params.size(); ++i) {
                const ToolParam& p = params[i];
                SCOPED_TRACE(p.id + " \"" + p.label + "\"");
                ASSERT_EQ(p.id, expected[i].id);
                EXPECT_EQ(p.englishLabel.empty() ? p.label : p.englishLabel, expected[i].label);
                translated += p.label != expected[i].label;
                ASSERT_EQ(p.options.size(), expected[i].options.size());
                for (size_t k = 0; k < p.options.size(); ++k)
                    EXPECT_EQ(p.englishOptions[k].empty() ? p.options[k] : p.englishOptions[k],
                              expected[i].options[k]);
            }
            // The stored language was the one listed in.
            EXPECT_EQ(translated > 0, std::string(language) != "en");
        }
    }
}

} // namespace
