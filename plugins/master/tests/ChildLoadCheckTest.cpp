// Why the loader refused a child program, read from the bundle's files: a C library too old, a
// library missing from the bundle or damaged in it; and the reading bounded in bytes, time and
// files however the files are made, and never waiting on one that is not a regular file.

#include "plugins/master/BundleManifest.h"
#include "plugins/master/ChildLoadCheck.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/master/MasterConnection.h"
#include "plugins/master/tests/HostileElf.h"

#include "channel/RpcLog.h"
#include "channel/tests/ScopedEnv.h"
#include "plugins/testsupport/BrokenBundle.h"
#include "plugins/testsupport/ForkedCopy.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;
using namespace Pelqa::VRPC;
using namespace Pelqa::MasterTest;
using Pelqa::PluginTest::bundleLibrariesOf;
using Pelqa::PluginTest::readBytes;
using Pelqa::PluginTest::writeExecutable;

namespace {

constexpr const char* kDamaged = "libstdc++.so.6";

void writeText(const fs::path& path, const std::string& text);

// A bundle laid out as a packaged one: the program in Contents/Resources, its run path's folder
// Contents/Libraries beside it.
struct Bundle {
    Pelqa::PluginTest::TempDir dir;
    fs::path program = dir.path() / "Contents/Resources/GrafelVideoArtisticMain";
    fs::path libraries = dir.path() / "Contents/Libraries";

    // The test child as the program, with every library it needs in the folder.
    void packTestChild() const
    {
        writeExecutable(program, readBytes(PELQA_TEST_CHILD));
        bundleLibrariesOf(PELQA_TEST_CHILD, libraries);
    }
    // The list of installed files a packaged bundle holds: the program and every library.
    void list() const
    {
        std::vector<std::string> paths = {"Resources/" + program.filename().string()};
        for (const auto& entry : fs::directory_iterator(libraries))
            paths.push_back("Libraries/" + entry.path().filename().string());
        std::sort(paths.begin() + 1, paths.end());
        writeText(program.parent_path() / kManifestName, manifestText(dir.path() / "Contents", paths));
    }
    std::string reason() const { return loadFailureReason(program.string(), machineGlibcVersion()); }
    std::string damaged(const std::string& why, const std::string& name = kDamaged) const
    {
        return "cannot start: " + name + " in " + libraries.string() + " is damaged (" + why +
               "): install the plug-in again";
    }
    std::string programDamaged(const std::string& why) const
    {
        return program.string() + " is damaged (" + why + "): install the plug-in again";
    }
};

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void writeFirstBytes(const fs::path& path, const fs::path& from, size_t n)
{
    std::vector<unsigned char> bytes = readBytes(from);
    bytes.resize(std::min(n, bytes.size()));
    fs::remove(path);
    writeExecutable(path, bytes);
}

// The newest "GLIBC_2.<n>" a file names, as "2.<n>".
std::string newestGlibcIn(const std::string& path)
{
    const std::vector<unsigned char> bytes = readBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    static const std::regex name(R"(GLIBC_(2\.(\d+))\0)");
    std::string newest;
    int minor = -1;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
        if (std::stoi((*it)[2]) > minor) {
            minor = std::stoi((*it)[2]);
            newest = (*it)[1];
        }
    }
    return newest;
}

} // namespace

TEST(ChildLoadCheck, GlibcTooOldIsNamedWithBothVersions)
{
    const std::string newest = newestGlibcIn(PELQA_TEST_CHILD);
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
    Bundle b;
    writeExecutable(b.program, readBytes(PELQA_TEST_CHILD));
    // A build tree's bundle has no library folder: its program takes its libraries from the machine.
    EXPECT_EQ(b.reason(), "");

    std::vector<std::string> bundled = bundleLibrariesOf(PELQA_TEST_CHILD, b.libraries);
    EXPECT_EQ(b.reason(), "");
    std::sort(bundled.begin(), bundled.end());
    std::string names;
    for (const std::string& name : bundled) {
        fs::remove(b.libraries / name);
        names += (names.empty() ? "" : ", ") + name;
    }
    EXPECT_EQ(b.reason(), std::string(bundled.size() == 1 ? "cannot find its library " : "cannot find its libraries ") +
                              names + " in " + b.libraries.string() + ": install the plug-in again");
}

// A library the loader finds but cannot use ends the program with status 127 ("file too short",
// "invalid ELF header") or SIGBUS (cut short inside what it maps): the file is named, and what is
// wrong with it. A file only the loader's unread parts of which are missing is no reason.
TEST(ChildLoadCheck, DamagedLibrariesAreNamed)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* why; // null: no reason
    };
    const Case cases[] = {
        {"empty", [](const fs::path& f) { writeText(f, ""); }, "file too short"},
        {"shorter than its header", [](const fs::path& f) { writeFirstBytes(f, f, 40); }, "file too short"},
        {"not ELF", [](const fs::path& f) { writeText(f, std::string(5000, 'x')); }, "not an ELF file"},
        {"cut short", [](const fs::path& f) { writeFirstBytes(f, f, fs::file_size(f) / 3); },
         "file too short"},
        {"its dynamic segment gone",
         [](const fs::path& f) {
             const std::vector<unsigned char> bytes = Pelqa::PluginTest::withoutDynamicSegment(readBytes(f));
             fs::remove(f);
             writeExecutable(f, bytes);
         },
         "no dynamic section"},
        {"blanked from a quarter on", [](const fs::path& f) { Pelqa::PluginTest::blankFrom(f, fs::file_size(f) / 4); },
         "its dynamic section is blank"},
        {"32-bit",
         [](const fs::path& f) {
             std::vector<unsigned char> bytes = readBytes(f);
             bytes.resize(5000);
             bytes[4] = 1; // ELFCLASS32
             fs::remove(f);
             writeExecutable(f, bytes);
         },
         "built for another machine"},
        {"a directory",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "not a regular file"},
        {"a FIFO",
         [](const fs::path& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         "not a regular file"},
        // The section headers lie at the end, and the loader never reads them.
        {"only its section table cut", [](const fs::path& f) { writeFirstBytes(f, f, fs::file_size(f) - 100); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bundle b;
        b.packTestChild();
        c.damage(b.libraries / kDamaged);
        EXPECT_EQ(b.reason(), c.why ? b.damaged(c.why) : "");
    }
    // The program itself cut short, inside what the loader maps.
    Bundle b;
    b.packTestChild();
    writeFirstBytes(b.program, b.program, 5000);
    EXPECT_EQ(b.reason(), b.programDamaged("file too short"));
}

// Whatever keeps the program itself from running is named with its path, before the start when its
// folder entry shows it (a look that reads nothing), else once the start has failed.
TEST(ChildLoadCheck, TheProgramItselfIsNamed)
{
    struct Case {
        const char* what;
        std::function<void(const Bundle&)> damage;
        // What a look before the start says, and what the files say once the start has failed.
        std::function<std::string(const Bundle&)> before, after;
    };
    const auto none = [](const Bundle&) { return std::string(); };
    const auto damaged = [](const char* why) {
        return [why](const Bundle& b) { return b.programDamaged(why); };
    };
    const auto said = [](const char* what) {
        return [what](const Bundle& b) { return b.program.string() + what + ": install the plug-in again"; };
    };
    const auto replaced = [](std::function<void(const fs::path&)> make) {
        return [make](const Bundle& b) {
            fs::remove(b.program);
            make(b.program);
        };
    };
    const auto cutTo = [](std::function<uint64_t(uint64_t)> size) {
        return [size](const Bundle& b) { writeFirstBytes(b.program, b.program, size(fs::file_size(b.program))); };
    };
    const Case cases[] = {
        {"sound", [](const Bundle&) {}, none, none},
        {"not executable", [](const Bundle& b) { fs::permissions(b.program, fs::perms::owner_read | fs::perms::owner_write); },
         said(" is not executable"), said(" is not executable")},
        {"a folder", replaced([](const fs::path& p) { fs::create_directory(p); }), said(" is a folder, not a program"),
         said(" is a folder, not a program")},
        {"a FIFO", replaced([](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0700), 0); }),
         damaged("not a regular file"), damaged("not a regular file")},
        {"a loop of links", replaced([](const fs::path& p) { fs::create_symlink(p.filename(), p); }),
         said(" cannot be reached (Too many levels of symbolic links)"),
         said(" cannot be reached (Too many levels of symbolic links)")},
        {"its loader not on this machine",
         [](const Bundle& b) {
             writeExecutable(b.program, Pelqa::PluginTest::withLoader(readBytes(b.program), "/lib64/ld-pelqa-none.so"));
         },
         none, said(" asks for the loader /lib64/ld-pelqa-none.so, which this machine does not have")},
        {"cut to 4096 bytes", cutTo([](uint64_t) { return 4096; }), none, damaged("file too short")},
        {"cut to 70000 bytes", cutTo([](uint64_t) { return 70000; }), none, damaged("file too short")},
        // The build's program carries its debugging sections after what the loader maps: blanked
        // where a stripped one blanked from a quarter on is.
        {"its dynamic section blanked",
         [](const Bundle& b) {
             writeExecutable(b.program, Pelqa::PluginTest::withDynamicSegmentBlanked(readBytes(b.program)));
         },
         none, damaged("its dynamic section is blank")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bundle b;
        b.packTestChild();
        c.damage(b);
        EXPECT_EQ(bundleProblem(b.program.string()), c.before(b));
        EXPECT_EQ(startFailureReason(b.program.string(), machineGlibcVersion()), c.after(b));
    }
}

// A packaged bundle lists what it holds: a library missing from it is named before the start
// although the machine has its own copy (which the loader would take), and so is a folder gone or
// replaced, a file that is no regular file or of another size. A file of the right size but other
// contents is found once the start has failed.
TEST(ChildLoadCheck, APackagedBundlesListNamesWhatIsMissingOrChanged)
{
    struct Case {
        const char* what;
        std::function<void(const Bundle&)> damage;
        std::function<std::string(const Bundle&)> before, after;
    };
    const auto none = [](const Bundle&) { return std::string(); };
    const auto lib = [](const Bundle& b) { return b.libraries / kDamaged; };
    const auto missing = [](const Bundle& b) {
        return std::string("cannot find its library ") + kDamaged + " in " + b.libraries.string() +
               ": install the plug-in again";
    };
    const auto folderGone = [](const Bundle& b) {
        return "cannot find its folder " + b.libraries.string() + ": install the plug-in again";
    };
    const auto folderAFile = [](const Bundle& b) {
        return "cannot start: " + b.libraries.string() + " is not a folder: install the plug-in again";
    };
    const auto listDamaged = [](const Bundle& b) {
        return "cannot start: its list of files " + (b.program.parent_path() / kManifestName).string() +
               " is damaged (line 1 is not a file's entry): install the plug-in again";
    };
    // The size the list holds for the library.
    uintmax_t installed = 0;
    const auto cut = [&installed](const Bundle& b) {
        return b.damaged("70000 bytes, not the " + std::to_string(installed) + " installed");
    };
    const auto replaced = [lib](std::function<void(const fs::path&)> make) {
        return [lib, make](const Bundle& b) {
            fs::remove(lib(b));
            make(lib(b));
        };
    };
    const auto damagedAs = [](std::string why) { return [why](const Bundle& b) { return b.damaged(why); }; };
    const Case cases[] = {
        {"sound", [](const Bundle&) {}, none, none},
        {"a library deleted", [lib](const Bundle& b) { fs::remove(lib(b)); }, missing, missing},
        {"the library folder deleted", [](const Bundle& b) { fs::remove_all(b.libraries); }, folderGone, folderGone},
        {"the library folder a file",
         [](const Bundle& b) {
             fs::remove_all(b.libraries);
             writeText(b.libraries, "x");
         },
         folderAFile, folderAFile},
        {"a library a FIFO", replaced([](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }),
         damagedAs("not a regular file"), damagedAs("not a regular file")},
        {"a library a link to a device", replaced([](const fs::path& f) { fs::create_symlink("/dev/zero", f); }),
         damagedAs("not a regular file"), damagedAs("not a regular file")},
        {"a library cut to 70000 bytes", [lib](const Bundle& b) { writeFirstBytes(lib(b), lib(b), 70000); },
         cut, cut},
        {"a library blanked from a quarter on", [lib](const Bundle& b) { Pelqa::PluginTest::blankFrom(lib(b), fs::file_size(lib(b)) / 4); },
         none, damagedAs("its dynamic section is blank")},
        {"a library's code changed",
         [lib](const Bundle& b) {
             std::fstream f(lib(b), std::ios::binary | std::ios::in | std::ios::out);
             const auto at = std::streamoff(fs::file_size(lib(b)) / 3);
             f.seekg(at);
             const char byte = char(f.get());
             f.seekp(at);
             f.put(char(~byte));
         },
         none, damagedAs("changed since it was installed")},
        {"the list damaged", [](const Bundle& b) { writeText(b.program.parent_path() / kManifestName, "abc 12 x\n"); },
         listDamaged, listDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bundle b;
        b.packTestChild();
        b.list();
        installed = fs::file_size(lib(b));
        c.damage(b);
        EXPECT_EQ(bundleProblem(b.program.string()), c.before(b));
        EXPECT_EQ(startFailureReason(b.program.string(), machineGlibcVersion()), c.after(b));
    }
}

// Files made to cost the reader as much as they can, as the program or as a library it needs, and
// the program's path turned into a FIFO: each diagnosis ends within its budget of bytes and well
// within a second, claims nothing it cannot know, and never waits. Each runs in a copy of this
// process that is stopped after a few seconds, so that a reading that would hang or take minutes
// fails instead.
TEST(ChildLoadCheck, HostileFilesAreReadWithinBounds)
{
    constexpr uint64_t k16MB = 16 << 20;
    struct Case {
        const char* what;
        std::function<void(const Bundle&)> make;
        // The reason expected; "" for none.
        std::function<std::string(const Bundle&)> reason;
    };
    const auto none = [](const Bundle&) { return std::string(); };
    const auto hostileLibrary = [](ElfFile (*make)(uint64_t, uint64_t), uint64_t n, uint64_t bytes) {
        return [=](const Bundle& b) {
            fs::remove(b.libraries / kDamaged);
            make(n, bytes).write(b.libraries / kDamaged);
        };
    };
    const Case cases[] = {
        {"65,536 sections on one 16 MB string table",
         [](const Bundle& b) { manyTablesOnOneStringTable(65536, k16MB).write(b.program); }, none},
        {"4,096 sections on one 16 MB string table",
         [](const Bundle& b) { manyTablesOnOneStringTable(4096, k16MB).write(b.program); }, none},
        // As large as a table may be on the old reading's terms (16 MB each).
        {"a million needed libraries named by 16 MB",
         [](const Bundle& b) { manyNeededNames((1 << 20) - 1, k16MB - 1).write(b.program); }, none},
        {"half a million versions named by 16 MB", hostileLibrary(manyVersionNames, 1 << 19, k16MB - 1), none},
        {"4,000 needed libraries named by 4 KB", hostileLibrary(manyNeededNames, 4000, 4095), none},
        {"2,048 versions named by 4 KB", hostileLibrary(manyVersionNames, 2048, 4095), none},
        {"2,000 needed libraries, each one of those",
         [](const Bundle& b) {
             std::vector<std::string> names;
             for (int i = 0; i < 2000; ++i)
                 names.push_back("libhostile" + std::to_string(i) + ".so");
             libraryNeeding(names).write(b.program);
             manyNeededNames(4000, 4095).write(b.libraries / "hostile");
             for (const std::string& name : names)
                 fs::create_hard_link(b.libraries / "hostile", b.libraries / name);
         },
         none},
        {"the program a FIFO",
         [](const Bundle& b) {
             fs::remove(b.program);
             ASSERT_EQ(::mkfifo(b.program.c_str(), 0700), 0);
         },
         [](const Bundle& b) { return b.programDamaged("not a regular file"); }},
        {"a needed library a FIFO",
         [](const Bundle& b) {
             fs::remove(b.libraries / kDamaged);
             ASSERT_EQ(::mkfifo((b.libraries / kDamaged).c_str(), 0600), 0);
         },
         [](const Bundle& b) { return b.damaged("not a regular file"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bundle b;
        b.packTestChild();
        c.make(b);
        const std::string expected = c.reason(b);
        const Pelqa::PluginTest::ForkedRun run = Pelqa::PluginTest::runInForkedCopy(
            [&] { return b.reason() == expected ? 0 : 1; }, std::chrono::seconds(10));
        ASSERT_EQ(run.status, 0) << "took " << run.took.count() << " ms";
        EXPECT_LT(run.took.count(), 2000);
        uint64_t used = 0;
        const std::clock_t cpu = std::clock();
        const auto wall = std::chrono::steady_clock::now();
        EXPECT_EQ(loadFailureReason(b.program.string(), machineGlibcVersion(), &used), expected);
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
        const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
        EXPECT_LE(used, kLoadCheckBudget);
        std::printf("%-45s %9llu bytes %7.2f ms (processor %.2f ms)\n", c.what, static_cast<unsigned long long>(used),
                    wallMs, cpuMs);
        std::fflush(stdout);
    }
}

// The child's start fails the way it fails on a broken install or an old machine: the system
// refuses to start the program, the loader refuses it before it runs (status 127 or 1), or it dies
// as the loader maps a library cut short (SIGBUS) or as it runs code that was blanked (SIGSEGV); a
// bundle whose folder entries show the damage is refused before anything starts. The plug-in's
// message and its log say why, in words the user can act on.
TEST(ChildLoadCheck, ConnectionSaysWhyTheChildCannotStart)
{
    struct Case {
        const char* what;
        std::function<void(const Bundle&)> make;
        std::function<std::string(const Bundle&)> reason;
        // Refused before the start, or by the system's start itself: nothing ran, the next
        // connection tries again.
        ConnectOutcome outcome = ConnectOutcome::Failed;
    };
    const Case cases[] = {
        {"the program not executable (refused before the start)",
         [](const Bundle& b) {
             b.packTestChild();
             fs::permissions(b.program, fs::perms::owner_read | fs::perms::owner_write);
         },
         [](const Bundle& b) { return b.program.string() + " is not executable: install the plug-in again"; },
         ConnectOutcome::Error},
        {"a listed library missing (refused before the start)",
         [](const Bundle& b) {
             b.packTestChild();
             b.list();
             fs::remove(b.libraries / kDamaged);
         },
         [](const Bundle& b) {
             return std::string("cannot find its library ") + kDamaged + " in " + b.libraries.string() +
                    ": install the plug-in again";
         },
         ConnectOutcome::Error},
        {"its loader missing (refused by the system)",
         [](const Bundle& b) {
             writeExecutable(b.program,
                             Pelqa::PluginTest::withLoader(readBytes(PELQA_TEST_CHILD), "/lib64/ld-pelqa-none.so"));
         },
         [](const Bundle& b) {
             return b.program.string() +
                    " asks for the loader /lib64/ld-pelqa-none.so, which this machine does not have: install the "
                    "plug-in again";
         },
         ConnectOutcome::Error},
        {"a library blanked from a quarter on (SIGSEGV)",
         [](const Bundle& b) {
             b.packTestChild();
             Pelqa::PluginTest::blankFrom(b.libraries / kDamaged, fs::file_size(b.libraries / kDamaged) / 4);
         },
         [](const Bundle& b) { return b.damaged("its dynamic section is blank"); }},
        {"a newer C library",
         [](const Bundle& b) { writeExecutable(b.program, Pelqa::PluginTest::needingGlibc299(readBytes(PELQA_TEST_CHILD))); },
         [](const Bundle&) { return "needs glibc 2.99 or newer; this machine has " + machineGlibcVersion(); }},
        {"a library missing",
         [](const Bundle& b) {
             bundleLibrariesOf(PELQA_TEST_CHILD, b.libraries);
             writeExecutable(b.program, Pelqa::PluginTest::withNeededLibraryRenamed(readBytes(PELQA_TEST_CHILD),
                                                                                   "libgcc_s.so.1", "libmissing.so"));
         },
         [](const Bundle& b) {
             return "cannot find its library libmissing.so in " + b.libraries.string() + ": install the plug-in again";
         }},
        {"a library empty (status 127)",
         [](const Bundle& b) {
             b.packTestChild();
             writeText(b.libraries / kDamaged, "");
         },
         [](const Bundle& b) { return b.damaged("file too short"); }},
        {"a library cut short (SIGBUS)",
         [](const Bundle& b) {
             b.packTestChild();
             writeFirstBytes(b.libraries / kDamaged, b.libraries / kDamaged, fs::file_size(b.libraries / kDamaged) / 3);
         },
         [](const Bundle& b) { return b.damaged("file too short"); }},
    };
    // The log files are chosen once per process.
    const Pelqa::PluginTest::TempDir logs;
    const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", logs.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bundle b;
        c.make(b);
        const Pelqa::Testing::ScopedEnv rpcDir("PELQA_RPC_DIR", b.dir.path().string());
        static std::string s_program;
        s_program = b.program.string();
        const MasterConstants constants{"PELQA Test", [] { return s_program; }};

        const ConnectResult result = connectChild(constants);
        disconnectChild();
        EXPECT_EQ(result.outcome, c.outcome);
        const std::string expected = "drawing program " + c.reason(b);
        EXPECT_NE(result.message.find(expected), std::string::npos) << result.message;
        // What nothing was started for is the front end's to log.
        if (c.outcome == ConnectOutcome::Failed) {
            const std::vector<unsigned char> bytes = readBytes(thunkLogPath());
            const std::string log(bytes.begin(), bytes.end());
            EXPECT_NE(log.find(expected), std::string::npos) << log;
        }
    }
}
