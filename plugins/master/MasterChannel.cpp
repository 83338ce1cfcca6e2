#include "plugins/master/MasterChannel.h"

#include "channel/ProcessOwner.h"
#include "channel/RpcLog.h"
#include "channel/StandardError.h"
#include "plugins/master/ChannelFolder.h"
#include "plugins/master/ChildTask.h"

#include <dirent.h>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace Pelqa::VRPC {

namespace {

constexpr const char* kTracePrefix = "PelqaRPC_";
constexpr const char* kAppPrefix = "Pelqa_";
constexpr const char* kLogExtension = ".log";
// Numbered log files in the folder once a run has chosen its pair: the run's own two and the
// newest older ones. A run's trace log and application log go together, so older runs are
// removed whole, oldest first: a trace log is no use without the child's log of the same run.
constexpr size_t kLogFileLimit = 50;
constexpr size_t kKeptOlderLogFiles = kLogFileLimit - 2;

struct ChildWatch {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

struct MasterState {
    std::mutex mutex; // guards the fields; the child task has its own lock
    ChannelFolder folder;
    std::shared_ptr<ChildTask> child;
    std::string appLog;
    bool logsChosen = false;
    ChildWatch watch;

    // At process exit (or when the module is unloaded) no thread of ours may outlive this
    // code, and the child is stopped and reaped by its task's destructor.
    ~MasterState()
    {
        {
            std::lock_guard lock(watch.mutex);
            watch.stop = true;
        }
        watch.wake.notify_all();
        if (watch.thread.joinable())
            watch.thread.join();
    }
};

MasterState& state()
{
    return processWideObject<MasterState>();
}

std::shared_ptr<ChildTask> currentChild()
{
    std::lock_guard lock(state().mutex);
    return state().child;
}

// Reads the number of "<prefix><digits><4 chars>" or returns false. Bounded: a number that
// does not fit an int is not a log number.
bool parseLogNumber(const std::string& name, const char* prefix, int& number)
{
    const size_t p = std::strlen(prefix);
    if (name.size() < 11 || name.compare(0, p, prefix) != 0)
        return false;
    const char* first = name.data() + p;
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end == first || number < 0)
        return false;
    return last - end == 4;
}

// Deletes the oldest runs' numbered logs until at most kKeptOlderLogFiles remain and returns
// the next number (1 when none remain, -1 when the directory cannot be read).
int nextLogNumber(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return -1;
    std::map<int, std::vector<std::string>> runs; // number to its files
    size_t files = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        int n = 0;
        if (parseLogNumber(name, kAppPrefix, n) || parseLogNumber(name, kTracePrefix, n)) {
            runs[n].push_back(name);
            ++files;
        }
    }
    closedir(d);
    while (files > kKeptOlderLogFiles) {
        const auto oldest = runs.begin();
        for (const std::string& name : oldest->second) {
            const std::string path = dir + "/" + name;
            std::remove(path.c_str());
        }
        files -= oldest->second.size();
        runs.erase(oldest);
    }
    if (runs.empty())
        return 1;
    const int largest = runs.rbegin()->first;
    return largest < INT32_MAX ? largest + 1 : largest;
}

// The user's home: $HOME, else the password database's entry (services and render nodes often
// run without HOME); empty when neither names an absolute folder.
std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

} // namespace

std::string logDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/PELQA/Logs";
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : home + "/.local/share/PELQA/Logs";
}

std::string sharedName()
{
    MasterState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.folder.exists())
        s.folder = ChannelFolder::make(channelDirectories());
    const std::string base = s.folder.baseName();
    rpcTrace("sharedName() == %s\n", base.c_str());
    return base;
}

std::string openChannel(const std::function<void(const std::string& baseName)>& create)
{
    ChannelFolder made = ChannelFolder::make(channelDirectories(), create);
    const std::string base = made.baseName();
    {
        std::lock_guard lock(state().mutex);
        state().folder = std::move(made);
    }
    rpcTrace("openChannel() == %s\n", base.c_str());
    return base;
}

void releaseChannelFolder()
{
    ChannelFolder folder;
    {
        std::lock_guard lock(state().mutex);
        folder = std::move(state().folder);
    }
    folder.remove();
}

// The file mapped at an address of this process, from the kernel's own list: always absolute,
// whatever path the module was loaded by.
std::string mappedFileAt(const void* address)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return {};
    const auto a = reinterpret_cast<uintptr_t>(address);
    std::string found;
    char line[4096];
    while (found.empty() && std::fgets(line, sizeof(line), maps)) {
        unsigned long lo = 0, hi = 0;
        int pathStart = 0;
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &lo, &hi, &pathStart) < 2 || pathStart == 0)
            continue;
        if (a >= lo && a < hi && line[pathStart] == '/') {
            found = line + pathStart;
            while (!found.empty() && (found.back() == '\n' || found.back() == ' '))
                found.pop_back();
        }
    }
    std::fclose(maps);
    return found;
}

std::string bundleFilePath(const std::string& relative)
{
    const void* self = reinterpret_cast<const void*>(&bundleFilePath);
    Dl_info info{};
    std::string file;
    if (dladdr(self, &info) != 0 && info.dli_fname)
        file = info.dli_fname;
    // A host may load us by a relative path; that names a file relative to a current
    // directory that may have changed since, so the kernel's absolute name is used instead.
    if (file.empty() || file.front() != '/')
        file = mappedFileAt(self);
    if (file.empty()) {
        rpcTrace("bundleFilePath(): the module's own path is unknown\n");
        return {};
    }
    std::error_code ec;
    std::filesystem::path module = std::filesystem::canonical(file, ec);
    if (ec)
        module = file;
    // <bundle>/Contents/<arch>/<module>
    const std::filesystem::path bundle = module.parent_path().parent_path().parent_path();
    return (bundle / relative).string();
}

bool initChild(const std::string& path)
{
    MasterState& s = state();
    if (std::shared_ptr<ChildTask> child = currentChild())
        return child->isRunning();

    const std::string base = sharedName();
    rpcTrace("Init child:%s shared file:%s\n", path.c_str(), base.c_str());
    struct stat st{};
    if (path.empty() || stat(path.c_str(), &st) != 0)
        throw std::runtime_error("Main module '" + path + "' not found!");

    const std::vector<std::string> args = {base, thunkLogPath(), appLogPath()};
    rpcTrace("startProcess:%s with: %d parameters\n", path.c_str(), int(args.size()));
    for (size_t i = 0; i < args.size(); ++i)
        rpcTrace(" #%d: %s\n", int(i), args[i].c_str());
    std::shared_ptr<ChildTask> child = ChildTask::start(path, args);
    rpcTrace("startProcessMaster. process:%d\n", int(child->pid()));
    {
        std::lock_guard lock(s.mutex);
        s.child = child;
    }
    const bool running = child->isRunning();
    rpcTrace("initChild() result: %d\n", int(running));
    return running;
}

void doneChild()
{
    unwatchChild();
    std::shared_ptr<ChildTask> child;
    {
        std::lock_guard lock(state().mutex);
        child = std::move(state().child);
    }
    if (child && child->isRunning()) {
        rpcTrace("### doneChild: kill child process\n");
        child->terminate();
    }
}

bool childIsRunning()
{
    const std::shared_ptr<ChildTask> child = currentChild();
    return child && child->isRunning();
}

int32_t childPid()
{
    const std::shared_ptr<ChildTask> child = currentChild();
    return child ? int32_t(child->pid()) : 0;
}

std::string childEndDescription()
{
    const std::shared_ptr<ChildTask> child = currentChild();
    const std::optional<int> status = child ? child->waitStatus() : std::nullopt;
    if (!status)
        return {};
    if (WIFSIGNALED(*status))
        return "was killed by signal " + std::to_string(WTERMSIG(*status));
    const int code = WEXITSTATUS(*status);
    // The child program's own exit codes.
    switch (code) {
    case 2: return "exited with status 2: it could not open the channel";
    case 3: return "exited with status 3: it could not start its display platform";
    case 4: return "exited with status 4: it was sent a message outside the protocol";
    case 5: return "exited with status 5: its font configuration (FONTCONFIG_FILE) cannot be read";
    default: return "exited with status " + std::to_string(code);
    }
}

bool waitChildExit(std::chrono::milliseconds timeout)
{
    const std::shared_ptr<ChildTask> child = currentChild();
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (child && child->isRunning()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void watchChild(std::function<void()> onExit, std::chrono::milliseconds period)
{
    unwatchChild();
    ChildWatch& w = state().watch;
    std::lock_guard lock(w.mutex);
    w.stop = false;
    w.thread = std::thread([&w, onExit = std::move(onExit), period] {
        std::unique_lock lk(w.mutex);
        while (!w.wake.wait_for(lk, period, [&w] { return w.stop; })) {
            if (childIsRunning())
                continue;
            lk.unlock();
            rpcLog("Child process %d has exited\n", int(childPid()));
            // A thread body: nothing may escape it.
            try {
                onExit();
            } catch (const std::exception& e) {
                rpcLog("watchChild: %s\n", e.what());
            } catch (...) {
            }
            return;
        }
    });
}

void unwatchChild()
{
    ChildWatch& w = state().watch;
    std::thread t;
    {
        std::lock_guard lock(w.mutex);
        w.stop = true;
        t = std::move(w.thread);
    }
    w.wake.notify_all();
    if (t.joinable() && t.get_id() != std::this_thread::get_id())
        t.join();
    else if (t.joinable())
        t.detach();
}

bool setChildPID(uint32_t pid)
{
    const std::shared_ptr<ChildTask> child = currentChild();
    rpcTrace("setChildPID: old thunkChild = %d\n", child ? int(child->pid()) : 0);
    if (child && uint32_t(child->pid()) == pid) {
        rpcTrace("setChildPID: same process\n");
        return true;
    }
    // Another pid means something between us and the program (a wrapper, a reused pid) answers
    // the channel. The task we spawned is still ours to stop and reap, so it is kept.
    rpcLog("setChildPID( %d ), was %d\n", int(pid), child ? int(child->pid()) : 0);
    return false;
}

void initLogFiles()
{
    MasterState& s = state();
    const std::string dir = logDirectory();
    std::error_code ec;
    if (!dir.empty())
        std::filesystem::create_directories(dir, ec);
    std::unique_lock lock(s.mutex);
    if (!s.logsChosen && !dir.empty()) {
        s.logsChosen = true;
        const int n = nextLogNumber(dir);
        setThunkLogPath(dir + "/" + kTracePrefix + std::to_string(n) + kLogExtension);
        s.appLog = dir + "/" + kAppPrefix + std::to_string(n) + kLogExtension;
    }
    const std::string thunk = thunkLogPath();
    const std::string app = s.appLog;
    lock.unlock();
    writeStandardError("\n* * *\nThunk log: " + thunk + "\nAppLog: " + app + "\n* * *\n");
}

std::string appLogPath()
{
    std::lock_guard lock(state().mutex);
    return state().appLog;
}

} // namespace Pelqa::VRPC
