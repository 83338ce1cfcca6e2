#include "plugins/master/ChildLoadCheck.h"
#include "plugins/master/ElfNeeds.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/master/MasterConnection.h"

#include "channel/tests/ScopedEnv.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace Pelqa::VRPC;

namespace {

std::vector<unsigned char> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeExecutable(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    fs::permissions(path, fs::perms::owner_all);
}

// What binutils' readelf says the file needs: the independent reading ours must agree with.
ElfNeeds readelfSays(const std::string& path)
{
    std::FILE* pipe = ::popen(("readelf -d -V -W '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run readelf");
    std::string text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    ::pclose(pipe);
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

// A copy of a program as an old C library sees it: the newest "GLIBC_2.<n>" version it needs
// renamed "GLIBC_2.99", which no C library has. The loader refuses it as it refuses a program
// built for a newer glibc than the machine's.
std::vector<unsigned char> needingGlibc299(std::vector<unsigned char> bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    static const std::regex name(R"(GLIBC_2\.(\d\d)\0)");
    std::string newest;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
        newest = std::max(newest, (*it)[0].str());
    if (newest.empty())
        throw std::runtime_error("the program names no GLIBC_2.<nn> version");
    const std::string renamed = std::string("GLIBC_2.99") + '\0';
    for (size_t at = text.find(newest); at != std::string::npos; at = text.find(newest, at + 1))
        std::copy(renamed.begin(), renamed.end(), bytes.begin() + long(at));
    return bytes;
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
        const std::optional<ElfNeeds> ours = readElfNeeds(path);
        ASSERT_TRUE(ours.has_value());
        const ElfNeeds theirs = readelfSays(path);
        EXPECT_EQ(ours->libraries, theirs.libraries);
        EXPECT_EQ(ours->versions, theirs.versions);
        EXPECT_FALSE(ours->versions.empty());
    }
}

// Damaged files end in "no answer" or in some answer, never in a read outside the file (the
// sanitizer builds check that) or a hang.
TEST(ElfNeeds, DamagedFilesAreReadSafely)
{
    const std::vector<unsigned char> good = readBytes(PELQA_TEST_CHILD);
    ASSERT_GT(good.size(), 4096u);
    EXPECT_FALSE(readElfNeeds(std::span(good.data(), 63)).has_value()); // shorter than the header
    EXPECT_FALSE(readElfNeeds(std::span(good.data() + 1, good.size() - 1)).has_value());
    for (size_t cut = 64; cut < good.size(); cut += good.size() / 97)
        (void)readElfNeeds(std::span(good.data(), cut));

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
        (void)readElfNeeds(bad);
        for (size_t at : hit)
            bad[at] = good[at];
    }
    EXPECT_FALSE(readElfNeeds(std::string("/nonexistent/program")).has_value());
    EXPECT_FALSE(readElfNeeds(std::string("/")).has_value());
}

TEST(ChildLoadCheck, GlibcTooOldIsNamedWithBothVersions)
{
    const ElfNeeds needs = *readElfNeeds(std::string(PELQA_TEST_CHILD));
    std::string newest;
    for (const std::string& v : needs.versions) {
        if (v.starts_with("GLIBC_2.") && v.size() == 10 && std::isdigit(v[9]))
            newest = std::max(newest, v.substr(6));
    }
    ASSERT_FALSE(newest.empty());
    struct Case {
        std::string machine;
        bool tooOld;
    };
    // Versions compare as numbers: 2.4 is older than 2.34, though "2.4" sorts after "2.34".
    const std::vector<Case> cases = {
        {"2.4", true}, {"2.17", true}, {newest, false}, {newest + ".1", false}, {"2.99", false}, {"3.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        EXPECT_EQ(loadFailureReason(PELQA_TEST_CHILD, c.machine),
                  c.tooOld ? "needs glibc " + newest + " or newer; this machine has " + c.machine : "");
    }
}

// In a packaged bundle every library but the C library's own comes from the bundle's library
// folder: one that is not there is named.
TEST(ChildLoadCheck, LibrariesMissingFromThePackagedBundleAreNamed)
{
    const Pelqa::PluginTest::TempDir dir;
    const fs::path program = dir.path() / "Contents/Resources/GrafelVideoArtisticMain";
    const fs::path libraries = dir.path() / "Contents/Libraries";
    writeExecutable(program, readBytes(PELQA_TEST_CHILD));
    const ElfNeeds needs = *readElfNeeds(program.string());
    std::vector<std::string> bundled;
    for (const std::string& name : needs.libraries) {
        if (!name.starts_with("libc.so") && !name.starts_with("libm.so") && !name.starts_with("ld-linux"))
            bundled.push_back(name);
    }
    ASSERT_FALSE(bundled.empty());
    std::sort(bundled.begin(), bundled.end());

    // A build tree's bundle has no library folder: its program takes its libraries from the machine.
    EXPECT_EQ(loadFailureReason(program.string(), "99.0"), "");

    fs::create_directories(libraries);
    std::string names;
    for (const std::string& name : bundled)
        names += (names.empty() ? "" : ", ") + name;
    EXPECT_EQ(loadFailureReason(program.string(), "99.0"),
              std::string(bundled.size() == 1 ? "cannot find its library " : "cannot find its libraries ") + names +
                  " in " + libraries.string() + ": install the plug-in again");

    for (const std::string& name : bundled)
        std::ofstream(libraries / name) << "not a library, but there";
    EXPECT_EQ(loadFailureReason(program.string(), "99.0"), "");
}

// The child's start fails the way it fails on a machine whose C library is too old: the loader
// refuses the program before it runs. The plug-in's message and its log say which glibc it needs.
TEST(ChildLoadCheck, ConnectionSaysWhichGlibcTheChildNeeds)
{
    const Pelqa::PluginTest::TempDir dir;
    const fs::path program = dir.path() / "Contents/Resources/GrafelVideoArtisticMain";
    writeExecutable(program, needingGlibc299(readBytes(PELQA_TEST_CHILD)));
    const Pelqa::Testing::ScopedEnv rpcDir("PELQA_RPC_DIR", dir.path().string());
    const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", dir.path().string());
    static std::string s_program;
    s_program = program.string();
    const MasterConstants constants{"PELQA Test", [] { return s_program; }};

    const ConnectResult result = connectChild(constants);
    disconnectChild();
    EXPECT_EQ(result.outcome, ConnectOutcome::Failed);
    const std::string expected = "drawing program needs glibc 2.99 or newer; this machine has " + machineGlibcVersion();
    EXPECT_NE(result.message.find(expected), std::string::npos) << result.message;

    std::string log;
    for (const auto& entry : fs::directory_iterator(dir.path() / "PELQA/Logs")) {
        if (entry.path().filename().string().starts_with("PelqaRPC_")) {
            const std::vector<unsigned char> bytes = readBytes(entry.path());
            log.append(bytes.begin(), bytes.end());
        }
    }
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}
