#pragma once
// Objects that hold threads, a child process or slots shared with the peer belong to the process
// that made them. A copy of the process made by fork() (hosts fork helpers, render farms fork
// workers) inherits the objects but none of the threads: it must never send on the original's
// channel, signal its child or end it, and its exit must neither wait for those threads nor end
// what the original still uses. Such objects check the owner first.

#include <atomic>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

namespace Pelqa::VRPC {

class ProcessOwner {
public:
    bool isCurrent() const { return ::getpid() == pid_; }

private:
    pid_t pid_ = ::getpid();
};

// A process-wide object, made on first use, one per process: a copy made by fork() gets a fresh
// one the first time it asks, and never touches the one it inherited. That one belongs to the
// original: its threads, its child process and its channel exist only there, and its locks may
// have been held by threads that the copy does not have. The process that made an object
// destroys it at exit (or when the module is unloaded); a copy leaves the inherited one alone.
// T's constructor must have no effects beyond the object: two threads of a fresh copy may both
// make one, and one of them is dropped.
template <class T>
T& processWideObject()
{
    struct Entry {
        pid_t pid;
        T* object;
        // What the process inherited, kept reachable but never used.
        Entry* inherited;
    };
    struct Holder {
        std::atomic<Entry*> entry{nullptr};
        // Runs at exit, or when a host unloads the module (whose static memory then goes with
        // it). What the process inherited stays reachable for the rest of its life.
        ~Holder()
        {
            Entry* e = entry.load(std::memory_order_acquire);
            if (e && e->pid == ::getpid()) {
                entry.store(e->inherited, std::memory_order_release);
                delete e->object;
                delete e;
            }
        }
    };
    static Holder holder;
    const pid_t self = ::getpid();
    // Acquire pairs with the release of the exchange below: the object is complete when seen.
    Entry* e = holder.entry.load(std::memory_order_acquire);
    while (!e || e->pid != self) {
        auto* mine = new Entry{self, new T, e};
        if (holder.entry.compare_exchange_strong(e, mine, std::memory_order_acq_rel,
                                                 std::memory_order_acquire))
            return *mine->object;
        // Another thread of this process was first (or e is now its entry): use that one.
        delete mine->object;
        delete mine;
    }
    return *e->object;
}

// In a forked copy a std::thread object names a thread of the original process: joining it
// would wait for ever and detaching it is undefined. Overwriting it with an empty object lets
// its destructor pass.
inline void forgetThreadOfOtherProcess(std::thread& thread)
{
    new (&thread) std::thread;
}

} // namespace Pelqa::VRPC
