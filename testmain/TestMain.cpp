// Runs the tests with a home, data, config, cache and state folder of their own: fresh for each
// test process (ctest runs every test case in one), removed when it ends. No test reads the user's
// real settings or writes into ~/.local/share or ~/.config, and no test sees what another left.
// Programs that a test starts inherit the folders.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Plain storage: read by the exit handler.
char g_folder[4096];
pid_t g_owner = 0;

void removeFolder()
{
    // A copy made by fork() leaves the folder to the process that made it.
    if (g_folder[0] && ::getpid() == g_owner) {
        std::error_code ec;
        fs::remove_all(g_folder, ec);
    }
}

void useOwnFolders()
{
    std::error_code ec;
    fs::create_directories(PELQA_TEST_HOMES, ec);
    std::string pattern = std::string(PELQA_TEST_HOMES) + "/home-XXXXXX";
    if (pattern.size() >= sizeof g_folder || !::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "test main: cannot make a home folder in %s\n", PELQA_TEST_HOMES);
        std::exit(1);
    }
    pattern.copy(g_folder, pattern.size());
    g_owner = ::getpid();
    std::atexit(removeFolder);
    ::setenv("HOME", g_folder, 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const std::string folder = std::string(g_folder) + "/" + variable;
        fs::create_directories(folder, ec);
        ::setenv(variable, folder.c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    useOwnFolders();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
