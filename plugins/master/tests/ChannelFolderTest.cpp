// The channel's private folder: where it may be made (and where not, so that another user cannot
// stop the plug-in or get at its files), and which leftovers a later start sweeps away.

#include "plugins/master/ChannelFolder.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace Pelqa::VRPC;
using Pelqa::PluginTest::TempDir;

namespace {

// An id no process has: a child that has been reaped.
pid_t deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Another user's id, for what another user would have made; only root can make it so.
constexpr uid_t kOtherUser = 65534;

bool canActAsAnotherUser()
{
    return ::geteuid() == 0;
}

// A folder as a channel would have left it: both slot files inside (small: only names matter).
fs::path leftover(const fs::path& dir, pid_t creator, const char* tail = "Ab12Cd")
{
    const fs::path folder = dir / ("pelqa-" + std::to_string(creator) + "-" + tail);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(folder / "pelqa_m2s") << "slot";
    std::ofstream(folder / "pelqa_s2m") << "slot";
    return folder;
}

bool holdsChannelFolder(const fs::path& dir)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind("pelqa-", 0) == 0)
            return true;
    return false;
}

void makeOld(const fs::path& path)
{
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW);
}

} // namespace

// A channel directory that cannot be used, or that others could tamper with, is passed over for
// the next one; only when none will do does making the folder fail, naming each.
TEST(ChannelFolder, UnfitDirectoriesArePassedOver)
{
    TempDir scratch;
    const fs::path file = scratch.path() / "a-file";
    std::ofstream(file) << "x";
    const fs::path open = scratch.path() / "world-writable";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all, fs::perm_options::replace);
    const fs::path others = scratch.path() / "another-users";
    fs::create_directory(others);
    fs::permissions(others, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path othersSticky = scratch.path() / "another-users-sticky";
    fs::create_directory(othersSticky);
    fs::permissions(othersSticky, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    const bool otherUser = canActAsAnotherUser();
    if (otherUser) {
        ASSERT_EQ(::chown(others.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown(othersSticky.c_str(), kOtherUser, kOtherUser), 0);
    }
    const fs::path good = scratch.path() / "good";
    fs::create_directory(good);

    struct Case {
        const char* what;
        std::string dir;
        bool needsOtherUser;
    };
    const Case unfit[] = {
        {"missing", (scratch.path() / "missing").string(), false},
        {"a file", file.string(), false},
        {"writable by everyone, no sticky bit", open.string(), false},
        // Even root cannot make a folder in /proc.
        {"not writable", "/proc", false},
        {"another user's", others.string(), true},
        {"another user's, sticky", othersSticky.string(), true},
    };
    for (const Case& c : unfit) {
        if (c.needsOtherUser && !otherUser)
            continue;
        SCOPED_TRACE(c.what);
        ChannelFolder folder = ChannelFolder::make({c.dir, good.string()});
        EXPECT_EQ(fs::path(folder.path()).parent_path(), good);
        EXPECT_FALSE(holdsChannelFolder(c.dir));
        folder.remove();
        EXPECT_TRUE(fs::is_empty(good));
    }
    try {
        ChannelFolder::make({file.string(), open.string()});
        FAIL() << "a folder was made";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(file.string() + " (not a directory)"), std::string::npos) << text;
        EXPECT_NE(text.find(open.string() + " (other users may rename what is in it)"), std::string::npos) << text;
    }
    // However it was chosen, the fallback list ends in the system's own temporary places.
    const std::vector<std::string> dirs = channelDirectories();
    ASSERT_GE(dirs.size(), 3u);
    EXPECT_EQ(dirs[dirs.size() - 3], "/tmp");
}

// A directory where the channel's files cannot be made (their blocks are reserved as they are
// made, and a full filesystem has no room for them) is passed over like one that cannot be
// written, leaving nothing in it; only when none will do does making the folder fail, naming each
// directory and why.
TEST(ChannelFolder, DirectoriesWithoutRoomForTheFilesArePassedOver)
{
    TempDir scratch;
    const fs::path full = scratch.path() / "full";
    const fs::path alsoFull = scratch.path() / "also-full";
    const fs::path roomy = scratch.path() / "roomy";
    for (const fs::path& d : {full, alsoFull, roomy})
        fs::create_directory(d);
    std::vector<std::string> tried;
    const auto fill = [&](const std::string& base) {
        tried.push_back(base);
        if (!base.starts_with(roomy.string())) {
            // One slot file made, the other refused, as a filesystem that fills up midway does.
            std::ofstream(base + "_m2s") << "reserved";
            throw std::system_error(ENOSPC, std::generic_category(), "Pump: cannot reserve");
        }
    };
    ChannelFolder folder = ChannelFolder::make({full.string(), roomy.string()}, fill);
    EXPECT_EQ(fs::path(folder.path()).parent_path(), roomy);
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(folder.baseName(), tried.back());
    EXPECT_TRUE(fs::is_empty(full));
    folder.remove();

    try {
        ChannelFolder::make({full.string(), alsoFull.string()}, fill);
        FAIL() << "a folder was made";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot make the channel's folder in " + full.string() + ", " +
                                             alsoFull.string() + " (the channel's files cannot be made: " +
                                             std::strerror(ENOSPC) + ")");
        EXPECT_TRUE(fs::is_empty(full));
        EXPECT_TRUE(fs::is_empty(alsoFull));
    }
}

// What a later start removes: folders whose creator is gone, however it went. Everything else
// stays: a live creator's, another user's, and names that are not a channel folder's.
TEST(ChannelFolder, SweepRemovesOnlyWhatDeadHostsLeft)
{
    TempDir dir;
    // A live host holds its folder's lock; after its death the folder goes. (Made first: making
    // a folder sweeps the directory.)
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t host = ::fork();
    if (host == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives a failing test
        ChannelFolder folder = ChannelFolder::make({dir.path().string()});
        const char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const fs::path live = [&] {
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("pelqa-" + std::to_string(host) + "-", 0) == 0)
                return e.path();
        return fs::path();
    }();
    ASSERT_FALSE(live.empty());
    makeOld(live);

    const fs::path killed = leftover(dir.path(), deadPid());
    // Its pid was given to another process since, but it has not been locked for an hour.
    const fs::path reusedPid = leftover(dir.path(), 1);
    makeOld(reusedPid);
    // A creator between making its folder and locking it: alive and young.
    const fs::path starting = leftover(dir.path(), 1, "Ef34Gh");
    const fs::path notOurs = leftover(dir.path(), deadPid(), "Ij56Kl");
    const fs::path own = leftover(dir.path(), ::getpid());
    const fs::path otherName = dir.path() / "pelqa-12-abcdefg";
    fs::create_directory(otherName);
    const fs::path link = dir.path() / ("pelqa-" + std::to_string(deadPid()) + "-Mn78Op");
    fs::create_directory_symlink(starting, link);
    const bool otherUser = canActAsAnotherUser();
    if (otherUser) {
        ASSERT_EQ(::chown(notOurs.c_str(), kOtherUser, kOtherUser), 0);
    }

    EXPECT_EQ(sweepChannelFolders(dir.path().string()), otherUser ? 2 : 3);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(reusedPid));
    for (const fs::path& kept : {starting, own, otherName, live, link}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
    }
    EXPECT_TRUE(fs::exists(starting / "pelqa_m2s"));
    EXPECT_EQ(fs::exists(notOurs), otherUser) << "a folder of this user's whose creator is dead goes";

    ::kill(host, SIGKILL);
    ::waitpid(host, nullptr, 0);
    EXPECT_EQ(sweepChannelFolders(dir.path().string()), 1);
    EXPECT_FALSE(fs::exists(live));
    ::close(ready[0]);
    ::close(ready[1]);
}
