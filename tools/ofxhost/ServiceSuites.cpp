// The message, memory, multi-thread and interact suites.

#include "tools/ofxhost/HandleRegistry.h"
#include "tools/ofxhost/RenderContext.h"
#include "tools/ofxhost/SuiteGuard.h"
#include "tools/ofxhost/Suites.h"

#include "tools/ofxhost/Effect.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace Pelqa::OfxTestHost {

namespace {

// Every service entry reports to the current host's log.
ProtocolLog& log()
{
    return Host::current().log();
}

// ---- messages

OfxStatus message(void* handle, const char* type, const char* id, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    // ap is started before the guard and ended after it, so va_end runs even when the body throws
    // and the guard swallows it.
    const OfxStatus status = suiteGuard("message", [&] {
        static const char* const kTypes[] = {"OfxMessageFatal", "OfxMessageError", "OfxMessageWarning",
                                             "OfxMessageMessage", "OfxMessageLog", "OfxMessageQuestion"};
        // An unknown or null type is logged but the message is still recorded below.
        bool known = false;
        for (const char* t : kTypes)
            known = known || (type && std::strcmp(type, t) == 0);
        if (!known)
            log().violation(std::string("message: unknown message type \"") + (type ? type : "(null)") + "\"");
        // A null handle is accepted; a non-null one that is not an effect is only logged.
        if (handle && !Effect::fromHandle(static_cast<OfxImageEffectHandle>(handle)))
            log().violation("message: the handle is neither null nor an effect");
        std::string text;
        if (format) {
            va_list copy;
            va_copy(copy, ap);
            // The first pass with a null buffer measures the length and uses a copy because a
            // va_list can be walked only once: "%d frames" with 12 gives n = 9, the buffer grows
            // to 10 for the terminator, then shrinks back to 9.
            const int n = std::vsnprintf(nullptr, 0, format, copy);
            va_end(copy);
            // An empty result or a formatting error (n <= 0) leaves text empty.
            if (n > 0) {
                text.resize(size_t(n) + 1);
                std::vsnprintf(text.data(), text.size(), format, ap);
                text.resize(size_t(n));
            }
        } else {
            log().violation("message: null format");
        }
        log().message(PluginMessage{type ? type : "", id ? id : "", text});
        // A question asked of a host without a user is answered with its default.
        return type && std::strcmp(type, "OfxMessageQuestion") == 0 ? kOfxStatReplyDefault : kOfxStatOK;
    });
    va_end(ap);
    return status;
}

const OfxMessageSuiteV1 kMessageSuite = {message};

// ---- memory

OfxStatus memoryAlloc(void* handle, size_t bytes, void** out)
{
    return suiteGuard("memoryAlloc", [&] {
        if (!out) {
            log().violation("memoryAlloc: null result pointer");
            return kOfxStatErrBadHandle;
        }
        if (handle && !Effect::fromHandle(static_cast<OfxImageEffectHandle>(handle)))
            log().violation("memoryAlloc: the handle is neither null nor an effect");
        // Asking for at least one byte keeps a zero-byte request from yielding a null block, while
        // the tracked size stays the requested bytes.
        void* block = std::malloc(bytes ? bytes : 1);
        if (!block)
            return kOfxStatErrMemory;
        // Tracking is what lets memoryFree reject foreign blocks and second frees.
        Host::current().trackAllocation(block, bytes);
        *out = block;
        return kOfxStatOK;
    });
}

OfxStatus memoryFree(void* block)
{
    return suiteGuard("memoryFree", [&] {
        // An untracked block is logged and left alone, never passed to free.
        if (!Host::current().releaseAllocation(block)) {
            log().violation("memoryFree: memory not allocated by memoryAlloc, or freed twice");
            return kOfxStatErrBadHandle;
        }
        std::free(block);
        return kOfxStatOK;
    });
}

const OfxMemorySuiteV1 kMemorySuite = {memoryAlloc, memoryFree};

// ---- threads

thread_local unsigned t_threadIndex = 0;
// Set only inside threads started by multiThread, so the calling thread reads false.
thread_local bool t_spawned = false;

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* arg)
{
    return suiteGuard("multiThread", [&] {
        if (!func) {
            log().violation("multiThread: null function");
            return kOfxStatErrBadHandle;
        }
        // A nested call from a worker is refused with kOfxStatErrExists instead of spawning
        // further threads.
        if (t_spawned) {
            log().violation("multiThread called from a thread it spawned");
            return kOfxStatErrExists;
        }
        // Taken on the calling thread because thread-local values do not carry into new threads;
        // the workers restore them.
        RenderContext* context = RenderContext::current();
        const char* action = ProtocolLog::currentAction();
        std::vector<std::thread> threads;
        // nThreads of zero starts nothing and still returns kOfxStatOK.
        threads.reserve(nThreads);
        for (unsigned i = 0; i < nThreads; ++i)
            threads.emplace_back([=] {
                // The spawned threads act on behalf of the caller's action and render.
                ProtocolLog::ActionScope scope(action);
                RenderContext::setCurrent(context);
                t_threadIndex = i;
                t_spawned = true;
                func(i, nThreads, arg);
            });
        // All workers are joined before returning, so the context and action pointers they
        // captured stay valid for their whole run.
        for (std::thread& t : threads)
            t.join();
        return kOfxStatOK;
    });
}

// hardware_concurrency may report 0 when unknown; the max turns that into 1.
OfxStatus multiThreadNumCPUs(unsigned int* n)
{
    if (!n)
        return kOfxStatErrBadHandle;
    *n = std::max(1u, std::thread::hardware_concurrency());
    return kOfxStatOK;
}

// Any thread not started by multiThread, including its caller, reads 0.
OfxStatus multiThreadIndex(unsigned int* index)
{
    if (!index)
        return kOfxStatErrBadHandle;
    *index = t_threadIndex;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread()
{
    return t_spawned ? 1 : 0;
}

// Recursive, so one thread can hold several locks at once, which mutexCreate relies on to apply
// lockCount.
struct Mutex {
    std::recursive_mutex mutex;
};

// Only handles still in the registry are accepted; destroy removes them, so a destroyed handle is
// reported here.
Mutex* mutexOf(OfxMutexHandle h, const char* function)
{
    if (h && HandleRegistry<Mutex>::contains(h))
        return reinterpret_cast<Mutex*>(h);
    log().violation(std::string(function) + ": unknown or destroyed mutex");
    return nullptr;
}

OfxStatus mutexCreate(OfxMutexHandle* out, int lockCount)
{
    return suiteGuard("mutexCreate", [&] {
        if (!out) {
            log().violation("mutexCreate: null result pointer");
            return kOfxStatErrBadHandle;
        }
        auto* m = new Mutex;
        // The creating thread takes lockCount locks (none if zero or negative) and must unlock as
        // many times before another thread can lock.
        for (int i = 0; i < lockCount; ++i)
            m->mutex.lock();
        HandleRegistry<Mutex>::add(m);
        *out = reinterpret_cast<OfxMutexHandle>(m);
        return kOfxStatOK;
    });
}

OfxStatus mutexDestroy(const OfxMutexHandle h)
{
    return suiteGuard("mutexDestroy", [&] {
        Mutex* m = mutexOf(h, "mutexDestroy");
        if (!m)
            return kOfxStatErrBadHandle;
        // Unregistered before deletion so a later call with the same handle is reported by
        // mutexOf.
        HandleRegistry<Mutex>::remove(m);
        delete m;
        return kOfxStatOK;
    });
}

OfxStatus mutexLock(const OfxMutexHandle h)
{
    return suiteGuard("mutexLock", [&] {
        Mutex* m = mutexOf(h, "mutexLock");
        if (!m)
            return kOfxStatErrBadHandle;
        m->mutex.lock();
        return kOfxStatOK;
    });
}

OfxStatus mutexUnLock(const OfxMutexHandle h)
{
    return suiteGuard("mutexUnLock", [&] {
        Mutex* m = mutexOf(h, "mutexUnLock");
        if (!m)
            return kOfxStatErrBadHandle;
        m->mutex.unlock();
        return kOfxStatOK;
    });
}

OfxStatus mutexTryLock(const OfxMutexHandle h)
{
    return suiteGuard("mutexTryLock", [&] {
        Mutex* m = mutexOf(h, "mutexTryLock");
        if (!m)
            return kOfxStatErrBadHandle;
        // Contention maps to kOfxStatFailed, distinct from the bad-handle answer.
        return m->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
    });
}

const OfxMultiThreadSuiteV1 kMultiThreadSuite = {
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread,
    mutexCreate, mutexDestroy,       mutexLock,        mutexUnLock, mutexTryLock,
};

// ---- interacts: this host shows no user interface, so it never hands out an interact.

OfxStatus noInteract(const char* function)
{
    // Every interact entry logs a violation and answers kOfxStatErrBadHandle, whatever handle it
    // is given.
    return suiteGuard(function, [&] {
        log().violation(std::string(function) + ": this host created no interact");
        return kOfxStatErrBadHandle;
    });
}

OfxStatus interactSwapBuffers(OfxInteractHandle)
{
    return noInteract("interactSwapBuffers");
}
OfxStatus interactRedraw(OfxInteractHandle)
{
    return noInteract("interactRedraw");
}
OfxStatus interactGetPropertySet(OfxInteractHandle, OfxPropertySetHandle*)
{
    return noInteract("interactGetPropertySet");
}

const OfxInteractSuiteV1 kInteractSuite = {interactSwapBuffers, interactRedraw, interactGetPropertySet};

} // namespace

const OfxMessageSuiteV1* messageSuite()
{
    return &kMessageSuite;
}
const OfxMemorySuiteV1* memorySuite()
{
    return &kMemorySuite;
}
const OfxMultiThreadSuiteV1* multiThreadSuite()
{
    return &kMultiThreadSuite;
}
const OfxInteractSuiteV1* interactSuite()
{
    return &kInteractSuite;
}

} // namespace Pelqa::OfxTestHost
