// The installed bundles damaged the ways an install, a copy or a disk damages them, and started by
// both test hosts as a host starts them: every start fails soon, with a message that names the
// file at fault and says to install the plug-in again. The machine's own Qt stays in reach: a
// bundle that lost a library must not take the machine's copy unnoticed.

#include "channel/tests/ScopedEnv.h"
#include "plugins/testsupport/BrokenBundle.h"
#include "plugins/testsupport/ShellRun.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace Pelqa::PluginTest;

namespace {

const fs::path kInstalled = PELQA_INSTALLED_BUNDLES;

struct Host {
    const char* name;
    const char* tool;
    const char* bundle;
    const char* program;
};

const Host kHosts[] = {
    {"ofx-render", PELQA_OFX_RENDER, "GrafelVideoArtistic.ofx.bundle", "GrafelVideoArtisticMain"},
    {"ae-render", PELQA_AE_RENDER, "GrafelVideoEsquisse.plugin", "GrafelVideoEsquisseMain"},
};

// A copy of an installed bundle made of links to its files, except for the program and the
// plug-in module, which find their bundle through their own paths.
struct Bundle {
    fs::path root;
    fs::path program;
    fs::path libraries;

    Bundle(const Host& host, const fs::path& dir)
        : root(dir / host.bundle), program(root / "Contents/Resources" / host.program),
          libraries(root / "Contents/Libraries")
    {
        const fs::path from = kInstalled / host.bundle;
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            const fs::path to = root / fs::relative(entry.path(), from);
            if (entry.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(entry.path(), to);
        }
        own(program);
        for (const auto& entry : fs::directory_iterator(root / "Contents/Linux-x86-64"))
            own(entry.path());
    }

    // A linked file made a copy of its own, so that damage to it leaves the installed bundle whole.
    static void own(const fs::path& file)
    {
        const fs::path target = fs::read_symlink(file);
        fs::remove(file);
        fs::copy_file(target, file);
    }
    fs::path qtCore() const { return libraries / "libQt5Core.so.5"; }
};

void replaceBy(const fs::path& file, const std::vector<unsigned char>& bytes)
{
    fs::remove(file);
    writeExecutable(file, bytes);
}

} // namespace

TEST(DamagedBundle, EveryStartSaysWhichFileIsAtFaultInBothHosts)
{
    using Reason = std::function<std::string(const Bundle&)>;
    struct Case {
        const char* what;
        std::function<void(Bundle&)> damage;
        Reason named;
    };
    const auto program = [](std::string what) { return [what](const Bundle& b) { return b.program.string() + what; }; };
    const auto qtCore = [](std::string what) {
        return [what](const Bundle& b) { return "libQt5Core.so.5 in " + b.libraries.string() + " is damaged (" + what; };
    };
    const auto cutTo = [](std::function<uintmax_t(uintmax_t)> size) {
        return [size](Bundle& b) { fs::resize_file(b.program, size(fs::file_size(b.program))); };
    };
    const Case cases[] = {
        {"the program cut to 4096 bytes", cutTo([](uintmax_t) { return 4096; }), program(" is damaged (4096 bytes, not the ")},
        {"the program cut to 70000 bytes", cutTo([](uintmax_t) { return 70000; }),
         program(" is damaged (70000 bytes, not the ")},
        {"the program cut to half", cutTo([](uintmax_t size) { return size / 2; }), program(" is damaged (")},
        {"a library blanked from a quarter on",
         [](Bundle& b) {
             Bundle::own(b.qtCore());
             blankFrom(b.qtCore(), fs::file_size(b.qtCore()) / 4);
         },
         qtCore("")},
        {"a library a FIFO",
         [](Bundle& b) {
             fs::remove(b.qtCore());
             ASSERT_EQ(::mkfifo(b.qtCore().c_str(), 0644), 0);
         },
         qtCore("not a regular file)")},
        {"a library without its dynamic section",
         [](Bundle& b) { replaceBy(b.qtCore(), withoutDynamicSegment(readBytes(b.qtCore()))); },
         qtCore("no dynamic section)")},
        {"the library folder deleted", [](Bundle& b) { fs::remove_all(b.libraries); },
         [](const Bundle& b) { return "cannot find its folder " + b.libraries.string(); }},
        {"the library folder a file",
         [](Bundle& b) {
             fs::remove_all(b.libraries);
             std::ofstream(b.libraries) << "x";
         },
         [](const Bundle& b) { return b.libraries.string() + " is not a folder"; }},
        {"a library the machine has deleted", [](Bundle& b) { fs::remove(b.libraries / "libQt5Widgets.so.5"); },
         [](const Bundle& b) { return "cannot find its library libQt5Widgets.so.5 in " + b.libraries.string(); }},
        {"the program naming a loader the machine lacks",
         [](Bundle& b) { replaceBy(b.program, withLoader(readBytes(b.program), "/lib64/ld-linux-x86-64.so.9")); },
         program(" asks for the loader /lib64/ld-linux-x86-64.so.9, which this machine does not have")},
        {"the program a folder",
         [](Bundle& b) {
             fs::remove(b.program);
             fs::create_directory(b.program);
         },
         program(" is a folder, not a program")},
        {"the program a FIFO",
         [](Bundle& b) {
             fs::remove(b.program);
             ASSERT_EQ(::mkfifo(b.program.c_str(), 0755), 0);
         },
         program(" is damaged (not a regular file)")},
        {"the program not executable", [](Bundle& b) { fs::permissions(b.program, fs::perms::owner_read); },
         program(" is not executable")},
        {"the program a loop of links",
         [](Bundle& b) {
             fs::remove(b.program);
             fs::create_symlink(b.program.filename(), b.program);
         },
         program(" cannot be reached (Too many levels of symbolic links)")},
    };
    for (const Host& host : kHosts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(host.name) + ": " + c.what);
            const TempDir dir;
            Bundle b(host, dir.path());
            c.damage(b);
            const Pelqa::Testing::ScopedEnv rpc("PELQA_RPC_DIR", dir.path().string());
            const Pelqa::Testing::ScopedEnv data("XDG_DATA_HOME", (dir.path() / "data").string());
            const auto start = std::chrono::steady_clock::now();
            // A start that hangs on the damage is ended after a minute, and fails the case.
            const ShellRun r = runShell("timeout -k 5 60 " + std::string(host.tool) + " --bundle " + b.root.string() +
                                        " --input " PELQA_TEST_PICTURE " --output " + (dir.path() / "out.png").string() +
                                        " 2>&1");
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-10s %-48s status %d, %.2f s\n", host.name, c.what, r.code, seconds);
            EXPECT_EQ(r.code, 2) << r.out;
            const std::string named = c.named(b);
            EXPECT_NE(r.out.find(named), std::string::npos) << "expected: " << named << "\n" << r.out;
            EXPECT_NE(r.out.find(": install the plug-in again"), std::string::npos) << r.out;
            // Seconds, not the handshake's half minute.
            EXPECT_LT(seconds, 15.0);
        }
    }
}
