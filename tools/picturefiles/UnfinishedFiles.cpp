#include "tools/picturefiles/UnfinishedFiles.h"

#include "tools/picturefiles/EndingSignals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Pelqa::PictureFiles {

namespace {

// More than the pictures written at once: ofx-render writes at most one per thread (64).
constexpr int kSlots = 128;
// Room for ".pelqa-<pid>-<serial>.part" and its end.
constexpr size_t kNameRoom = 48;
// Deeper than any output folder made in one go is likely to be (out/2026/12/15/shot).
constexpr int kFolderSlots = 32;

enum State : int {
    Free,
    // A writer fills the slot in.
    Claimed,
    // The writer's openat or mkdirat is under way: removal waits for its outcome.
    Creating,
    // The file is there until its writer renames or removes it; the folder, until the end.
    Kept,
    // Removal took the file or folder; the slot is never used again.
    Removing,
};

struct Slot {
    std::atomic<int> state{Free};
    // Atomic only because removal may glance at it while a writer claims the slot.
    std::atomic<pid_t> owner{0};
    int folder = -1;
    char name[kNameRoom] = {};
};

// A folder made here: removed only while it is the same folder (its device and inode), so that
// one put in its place since is left alone. It is kept open, so that its inode is not another's
// meanwhile: a folder removed and made again under its name would otherwise often get it back.
struct FolderSlot {
    std::atomic<int> state{Free};
    std::atomic<pid_t> owner{0};
    int parent = -1;
    int self = -1;
    dev_t device = 0;
    ino_t inode = 0;
    char name[NAME_MAX + 1] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "a slot's state is read in a signal handler");
static_assert(std::atomic<pid_t>::is_always_lock_free, "a slot's owner is read in a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "the table's state is read in a signal handler");

Slot g_slots[kSlots];
// In the order they were made: a folder inside another is made, and so claims its slot, after it.
FolderSlot g_folders[kFolderSlots];
std::atomic<int> g_foldersClaimed{0};
// Set by removal before it looks at the first slot; a creation checks it after it marks its slot
// Creating. Both are sequentially consistent: either the creation sees it closed and makes
// nothing, or removal sees the slot Creating and waits for it.
std::atomic<bool> g_closed{false};
// 0 before removal, 1 while it runs, 2 when the files are removed.
std::atomic<int> g_removal{0};

// The ending signals held on this thread while it holds a slot in Claimed or Creating: their
// handler, run on this thread, would wait for this very creation.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        const sigset_t set = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// From the monotonic clock, which a signal handler may read and a change of the time of day
// does not move: the sleeps themselves overshoot their 100 us by more than that, and 20,000 of
// them took over twice the time they add up to.
timespec after(long milliseconds)
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += milliseconds / 1000;
    t.tv_nsec += (milliseconds % 1000) * 1'000'000;
    if (t.tv_nsec >= 1'000'000'000) {
        ++t.tv_sec;
        t.tv_nsec -= 1'000'000'000;
    }
    return t;
}

bool passed(const timespec& deadline)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

void pause(long nanoseconds)
{
    const timespec wait{0, nanoseconds};
    ::nanosleep(&wait, nullptr);
}

// Waits in steps of 100 us while waiting() holds, at most until deadline: a creation stuck in
// the file system (a dead network mount) must not keep the tool from ending.
template <typename Condition>
void waitWhile(Condition waiting, const timespec& deadline)
{
    while (waiting() && !passed(deadline))
        pause(100'000);
}

constexpr long kRemovalWaitMs = 2000;
// Removal's own wait and some: the end follows removal at once in every path that runs it.
constexpr long kEndWaitMs = 5000;

// Claimed to Creating, unless removal has closed the tables: then the slot goes back to Free and
// the creation is refused.
template <typename AnySlot>
bool startCreating(AnySlot& slot)
{
    slot.state.store(Creating);
    if (!g_closed.load())
        return true;
    slot.state.store(Free);
    return false;
}

int refused() noexcept
{
    awaitEndOnceRemoved();
    errno = ECANCELED;
    return -1;
}

void removeFolder(const FolderSlot& f)
{
    struct stat s {};
    if (::fstatat(f.parent, f.name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode) &&
        s.st_dev == f.device && s.st_ino == f.inode)
        // Fails, and leaves it, unless it is empty.
        ::unlinkat(f.parent, f.name, AT_REMOVEDIR);
}

void endBySignal(int signal)
{
    removeUnfinishedFiles();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);
    // Held while its handler runs: delivered, with the default action, once unblocked.
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

} // namespace

int createUnfinished(int folder, const char* name, mode_t mode, int& slot)
{
    const size_t length = std::strlen(name);
    if (length >= kNameRoom) {
        errno = ENAMETOOLONG;
        return -1;
    }
    bool refuse = false;
    int fd = -1, error = 0;
    {
        const EndingSignalsHeld held;
        Slot* claimed = nullptr;
        while (!claimed && !(refuse = g_closed.load())) {
            for (Slot& s : g_slots) {
                int free = Free;
                if (s.state.compare_exchange_strong(free, Claimed)) {
                    claimed = &s;
                    break;
                }
            }
            if (!claimed)
                pause(1'000'000);
        }
        if (claimed) {
            claimed->owner = ::getpid();
            claimed->folder = folder;
            std::memcpy(claimed->name, name, length + 1);
            refuse = !startCreating(*claimed);
        }
        if (!refuse) {
            fd = ::openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            error = errno;
            claimed->state.store(fd >= 0 ? Kept : Free);
            slot = int(claimed - g_slots);
        }
    }
    // Outside the held signals: a handler may run on this thread while it waits.
    if (refuse)
        return refused();
    errno = error;
    return fd;
}

bool forgetUnfinished(int slot)
{
    int kept = Kept;
    return g_slots[slot].state.compare_exchange_strong(kept, Free);
}

int makeKeptFolder(int parent, const char* name)
{
    const size_t length = std::strlen(name);
    if (length > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    bool refuse = false;
    int result = 0, error = 0;
    {
        const EndingSignalsHeld held;
        const int index = g_closed.load() ? -1 : g_foldersClaimed.fetch_add(1);
        if (index < 0) {
            refuse = true;
        } else if (index >= kFolderSlots) {
            result = ::mkdirat(parent, name, 0777);
            error = errno;
        } else {
            FolderSlot& f = g_folders[index];
            f.state.store(Claimed);
            f.owner = ::getpid();
            f.parent = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
            std::memcpy(f.name, name, length + 1);
            refuse = !startCreating(f);
            if (!refuse) {
                struct stat s {};
                result = ::mkdirat(parent, name, 0777);
                error = errno;
                if (result == 0)
                    f.self = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                const bool kept = f.parent >= 0 && f.self >= 0 && ::fstat(f.self, &s) == 0;
                f.device = s.st_dev;
                f.inode = s.st_ino;
                f.state.store(kept ? Kept : Free);
            }
            if (f.state.load() == Free) {
                for (int fd : {f.parent, f.self})
                    if (fd >= 0)
                        ::close(fd);
            }
        }
    }
    if (refuse)
        return refused();
    errno = error;
    return result;
}

void removeUnfinishedFiles() noexcept
{
    // Held here too when a thread of the tool's own removes (its time-out): a handler on this
    // thread would otherwise wait for this removal to end.
    sigset_t previous;
    const sigset_t ending = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    const timespec deadline = after(kRemovalWaitMs);
    int idle = 0;
    if (!g_removal.compare_exchange_strong(idle, 1)) {
        // Another thread removes them: the process must not end before it is done.
        waitWhile([] { return g_removal.load() == 1; }, deadline);
    } else {
        g_closed.store(true);
        const pid_t self = ::getpid();
        // Not a creation of a maker's thread, which a copy made by fork() does not have.
        const auto creating = [self](const auto& s) {
            return s.state.load() == Creating && s.owner.load() == self;
        };
        for (Slot& s : g_slots) {
            waitWhile([&] { return creating(s); }, deadline);
            int kept = Kept;
            if (!s.state.compare_exchange_strong(kept, Removing))
                continue;
            // A copy made by fork() has its maker's slots too; the files are the maker's.
            if (s.owner == self)
                ::unlinkat(s.folder, s.name, 0);
        }
        // The deepest first, once the files in them are gone.
        const int claimed = g_foldersClaimed.load();
        for (int i = (claimed < kFolderSlots ? claimed : kFolderSlots) - 1; i >= 0; --i) {
            FolderSlot& f = g_folders[i];
            waitWhile([&] { return creating(f); }, deadline);
            int kept = Kept;
            if (f.state.compare_exchange_strong(kept, Removing) && f.owner == self)
                removeFolder(f);
        }
        g_removal.store(2);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void awaitEndOnceRemoved() noexcept
{
    if (!g_closed.load())
        return;
    const timespec deadline = after(kEndWaitMs);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
}

void removeUnfinishedFilesOnEnd()
{
    const sigset_t ending = endingSignals();
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction previous {};
        if (sigismember(&ending, s) != 1 || ::sigaction(s, nullptr, &previous) != 0 ||
            (previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = endBySignal;
        // One handler at a time on a thread; another signal goes to another thread, whose
        // handler waits for this one's removal.
        action.sa_mask = ending;
        ::sigaction(s, &action, nullptr);
    }
    std::atexit([] { removeUnfinishedFiles(); });
}

} // namespace Pelqa::PictureFiles
