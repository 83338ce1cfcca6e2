#pragma once
// Objects that hold threads, a child process or slots shared with the peer belong to the process
// that made them. A copy of the process made by fork() (hosts fork helpers, render farms fork
// workers) inherits the objects but none of the threads, and its exit must neither wait for
// those threads nor end what the original still uses: such objects check the owner first.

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

// A process-wide object with threads of its own, made on first use. The process that made it
// destroys it at exit (or when the module is unloaded); a forked copy never does: its threads,
// and the waiters of its condition variables, exist only in the original, so even destroying a
// condition variable there could wait for ever.
template <class T>
T& processWideObject()
{
    struct Holder {
        ProcessOwner owner;
        T* object = new T;
        ~Holder()
        {
            if (owner.isCurrent())
                delete object;
        }
    };
    static Holder holder;
    return *holder.object;
}

// In a forked copy a std::thread object names a thread of the original process: joining it
// would wait for ever and detaching it is undefined. Overwriting it with an empty object lets
// its destructor pass.
inline void forgetThreadOfOtherProcess(std::thread& thread)
{
    new (&thread) std::thread;
}

} // namespace Pelqa::VRPC
