// Which font configurations are refused before fontconfig reads them: one table, FONTCONFIG_FILE
// (with FONTCONFIG_PATH and HOME) against the reason given, found as fontconfig finds the file.

#include "appkit/FontConfiguration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// One row of the table. name also serves as the test's name, so it must be a valid identifier and
// unique.
struct ConfigCase {
    std::string name;
    // In the case's folder, "<folder>" stands for its path.
    std::string file;
    // The value passed as FONTCONFIG_PATH: colon-separated folders searched for a relative file
    // name.
    std::string path;
    // The value passed as HOME, against which a file starting with "~/" is expected to be found.
    std::string home;
    // Part of the reason; "" where the configuration is left to fontconfig.
    std::string reason;
};

// gtest prints a failing parameter with this, so it shows the row name and not the struct's bytes.
void PrintTo(const ConfigCase& c, std::ostream* out)
{
    *out << c.name;
}

// Replaces every "<folder>"; 8 is that marker's length.
std::string inFolder(std::string text, const std::string& folder)
{
    for (size_t at; (at = text.find("<folder>")) != std::string::npos;)
        text.replace(at, 8, folder);
    return text;
}

class FontConfiguration : public testing::TestWithParam<ConfigCase> {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the XXXXXX in place, so pattern then holds the created folder's path.
        std::string pattern = (fs::temp_directory_path() / "fontconfig-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::ofstream(folder_ / "fonts.conf") << "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
        ASSERT_EQ(::mkfifo((folder_ / "fifo.conf").c_str(), 0600), 0);
        fs::create_directory(folder_ / "conf.d");
        // Sparse: a size without the bytes.
        std::ofstream(folder_ / "huge.conf");
        // One byte over the limit. The huge row expects that limit to be 4194304, reported as
        // 4194305 bytes.
        fs::resize_file(folder_ / "huge.conf", Pelqa::kLargestFontConfigurationBytes + 1);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_P(FontConfiguration, IsRefusedWithItsReason)
{
    const ConfigCase& c = GetParam();
    const std::string file = inFolder(c.file, folder_.string()), path = inFolder(c.path, folder_.string()),
                      home = inFolder(c.home, folder_.string());
    // The file "unset" is passed as a null pointer, meaning FONTCONFIG_FILE is absent.
    const std::string problem = Pelqa::fontConfigurationProblem(
        c.file == "unset" ? nullptr : file.c_str(), path.c_str(), home.c_str());
    if (c.reason.empty())
        EXPECT_EQ(problem, "");
    else
        EXPECT_NE(problem.find(inFolder(c.reason, folder_.string())), std::string::npos) << problem;
}

// fifo_on_the_path expects the nonexistent first folder to be passed over and the FIFO in the
// second to be found. regular_first_on_the_path expects the regular fonts.conf found there to
// pass.
INSTANTIATE_TEST_SUITE_P(
    Table, FontConfiguration,
    testing::Values(
        ConfigCase{"unset", "unset", "", "", ""},
        ConfigCase{"regular", "<folder>/fonts.conf", "", "", ""},
        ConfigCase{"folder", "<folder>/conf.d", "", "", ""},
        ConfigCase{"missing", "<folder>/none.conf", "", "", ""},
        ConfigCase{"zero_device", "/dev/zero", "", "", "the font configuration /dev/zero (FONTCONFIG_FILE) is no regular file"},
        ConfigCase{"fifo", "<folder>/fifo.conf", "", "", "<folder>/fifo.conf (FONTCONFIG_FILE) is no regular file"},
        ConfigCase{"huge", "<folder>/huge.conf", "", "", "is 4194305 bytes, more than the 4194304"},
        ConfigCase{"fifo_in_home", "~/fifo.conf", "", "<folder>", "<folder>/fifo.conf (FONTCONFIG_FILE) is no regular file"},
        ConfigCase{"fifo_on_the_path", "fifo.conf", "/nonexistent:<folder>", "", "<folder>/fifo.conf (FONTCONFIG_FILE) is no regular file"},
        ConfigCase{"regular_first_on_the_path", "fonts.conf", "<folder>", "", ""}),
    [](const testing::TestParamInfo<ConfigCase>& row) { return row.param.name; });

} // namespace
