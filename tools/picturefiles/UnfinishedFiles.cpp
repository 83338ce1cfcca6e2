#include "tools/picturefiles/UnfinishedFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

enum State : int {
    Free,
    // A writer fills the slot in.
    Claimed,
    // The writer's openat is under way: removal waits for its outcome.
    Creating,
    // The file is there until its writer renames or removes it.
    Kept,
    // Removal took the file; the slot is never used again.
    Removing,
};

struct Slot {
    std::atomic<int> state{Free};
    // Atomic only because removal may glance at it while a writer claims the slot.
    std::atomic<pid_t> owner{0};
    int folder = -1;
    char name[kNameRoom] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "a slot's state is read in a signal handler");
static_assert(std::atomic<pid_t>::is_always_lock_free, "a slot's owner is read in a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "the table's state is read in a signal handler");

Slot g_slots[kSlots];
// Set by removal before it looks at the first slot; a creation checks it after it marks its slot
// Creating. Both are sequentially consistent: either the creation sees it closed and makes
// nothing, or removal sees the slot Creating and waits for it.
std::atomic<bool> g_closed{false};
// 0 before removal, 1 while it runs, 2 when the files are removed.
std::atomic<int> g_removal{0};

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals)
        sigaddset(&set, s);
    return set;
}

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

void pause(long nanoseconds)
{
    const timespec wait{0, nanoseconds};
    ::nanosleep(&wait, nullptr);
}

// Waits in steps of 100 us while waiting() holds, at most for what is left of budget (in steps);
// a creation stuck in the file system (a dead network mount) must not keep the tool from ending.
template <typename Condition>
void waitWhile(Condition waiting, int& budget)
{
    while (waiting() && budget > 0) {
        pause(100'000);
        --budget;
    }
}

// Two seconds.
constexpr int kWaitSteps = 20'000;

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
    const EndingSignalsHeld held;
    Slot* claimed = nullptr;
    while (!claimed) {
        if (g_closed.load()) {
            errno = ECANCELED;
            return -1;
        }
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
    claimed->owner = ::getpid();
    claimed->folder = folder;
    std::memcpy(claimed->name, name, length + 1);
    claimed->state.store(Creating);
    if (g_closed.load()) {
        claimed->state.store(Free);
        errno = ECANCELED;
        return -1;
    }
    const int fd = ::openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    const int error = errno;
    claimed->state.store(fd >= 0 ? Kept : Free);
    slot = int(claimed - g_slots);
    errno = error;
    return fd;
}

bool forgetUnfinished(int slot)
{
    int kept = Kept;
    return g_slots[slot].state.compare_exchange_strong(kept, Free);
}

void removeUnfinishedFiles() noexcept
{
    // Held here too when a thread of the tool's own removes (its time-out): a handler on this
    // thread would otherwise wait for this removal to end.
    sigset_t previous;
    const sigset_t ending = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    int budget = kWaitSteps;
    int idle = 0;
    if (!g_removal.compare_exchange_strong(idle, 1)) {
        // Another thread removes them: the process must not end before it is done.
        waitWhile([] { return g_removal.load() == 1; }, budget);
    } else {
        g_closed.store(true);
        const pid_t self = ::getpid();
        for (Slot& s : g_slots) {
            // Not a creation of a maker's thread, which a copy made by fork() does not have.
            waitWhile([&] { return s.state.load() == Creating && s.owner.load() == self; }, budget);
            int kept = Kept;
            if (!s.state.compare_exchange_strong(kept, Removing))
                continue;
            // A copy made by fork() has its maker's slots too; the files are the maker's.
            if (s.owner == self)
                ::unlinkat(s.folder, s.name, 0);
        }
        g_removal.store(2);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void removeUnfinishedFilesOnEnd()
{
    for (int s : kEndingSignals) {
        struct sigaction previous {};
        if (::sigaction(s, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = endBySignal;
        // One handler at a time on a thread; another signal goes to another thread, whose
        // handler waits for this one's removal.
        action.sa_mask = endingSignals();
        ::sigaction(s, &action, nullptr);
    }
    std::atexit([] { removeUnfinishedFiles(); });
}

} // namespace Pelqa::PictureFiles
