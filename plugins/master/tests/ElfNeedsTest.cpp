// Reading what a program needs from its file: the same as binutils' readelf says for sound files,
// and for damaged ones some answer or none, never a read outside the file or a hang.

#include "plugins/master/ElfNeeds.h"
#include "plugins/testsupport/BrokenBundle.h"
#include "plugins/testsupport/ShellRun.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <random>
#include <regex>

using namespace Pelqa::VRPC;
using Pelqa::PluginTest::readBytes;

namespace {

// What binutils' readelf says the file needs: the independent reading ours must agree with.
ElfNeeds readelfSays(const std::string& path)
{
    const std::string text = Pelqa::PluginTest::runShell("readelf -d -V -W '" + path + "' 2>/dev/null").out;
    ElfNeeds needs;
    static const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(text.begin(), text.end(), needed), end; it != end; ++it)
        needs.libraries.push_back((*it)[1]);
    const size_t section = text.find("Version needs section");
    if (section != std::string::npos) {
        const std::string rest = text.substr(section);
        static const std::regex version(R"(Name: (\S+)\s+Flags:)");
        for (std::sregex_iterator it(rest.begin(), rest.end(), version), end; it != end; ++it)
            needs.versions.push_back((*it)[1]);
    }
    return needs;
}

// The file that defines a symbol this process uses.
std::string fileOf(const char* symbol)
{
    Dl_info info{};
    return dladdr(dlsym(RTLD_DEFAULT, symbol), &info) != 0 && info.dli_fname ? info.dli_fname : "";
}

} // namespace

TEST(ElfNeeds, AgreesWithReadelf)
{
    const std::vector<std::string> files = {
        PELQA_TEST_CHILD,
        fileOf("printf"),      // the C library
        fileOf("__cxa_throw"), // the C++ runtime
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(path.empty());
        ReadBudget budget(1 << 20);
        const ElfReading ours = readElfNeeds(path, budget);
        ASSERT_EQ(ours.fault, ElfFault::None);
        const ElfNeeds theirs = readelfSays(path);
        EXPECT_EQ(ours.needs.libraries, theirs.libraries);
        EXPECT_EQ(ours.needs.versions, theirs.versions);
        EXPECT_FALSE(ours.needs.versions.empty());
        // A real library costs a few kilobytes of the budget, not its tables' whole size.
        EXPECT_LT(budget.used(), 64u << 10);
    }
}

// Damaged files end in "no answer" or in some answer, never in a read outside the file (the
// sanitizer builds check that) or a hang.
TEST(ElfNeeds, DamagedFilesAreReadSafely)
{
    const std::vector<unsigned char> good = readBytes(PELQA_TEST_CHILD);
    ASSERT_GT(good.size(), 4096u);
    ReadBudget plenty(uint64_t(1) << 40);
    EXPECT_EQ(readElfNeeds(std::span(good.data(), 63), plenty).fault, ElfFault::TooShort);
    EXPECT_EQ(readElfNeeds(std::span(good.data() + 1, good.size() - 1), plenty).fault, ElfFault::NotElf);
    for (size_t cut = 64; cut < good.size(); cut += good.size() / 97)
        (void)readElfNeeds(std::span(good.data(), cut), plenty);

    std::mt19937 random(29);
    std::uniform_int_distribution<size_t> where(0, good.size() - 1);
    std::vector<unsigned char> bad = good;
    for (int round = 0; round < 300; ++round) {
        std::vector<size_t> hit;
        for (int flips = 0; flips < 8; ++flips)
            hit.push_back(where(random));
        // The header is where the section table's place and size live: hit it every time.
        hit.push_back(random() % 64);
        for (size_t at : hit)
            bad[at] ^= uint8_t(random() | 1);
        (void)readElfNeeds(bad, plenty);
        for (size_t at : hit)
            bad[at] = good[at];
    }
    EXPECT_EQ(readElfNeeds(std::string("/nonexistent/program"), plenty).fault, ElfFault::Missing);
    EXPECT_EQ(readElfNeeds(std::string("/"), plenty).fault, ElfFault::NotRegular);
}
