#pragma once
// Live objects behind the handles the host gives out. A plug-in that passes a stale or made-up
// handle gets kOfxStatErrBadHandle and a violation instead of a crash inside the host.

#include <mutex>
#include <unordered_set>

namespace Pelqa::OfxTestHost {

template <class T>
class HandleRegistry {
public:
    static void add(const T* object)
    {
        std::lock_guard lock(mutex());
        objects().insert(object);
    }
    static void remove(const T* object)
    {
        std::lock_guard lock(mutex());
        objects().erase(object);
    }
    static bool contains(const void* object)
    {
        std::lock_guard lock(mutex());
        return objects().count(static_cast<const T*>(object)) != 0;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::unordered_set<const T*>& objects()
    {
        static std::unordered_set<const T*> s;
        return s;
    }
};

} // namespace Pelqa::OfxTestHost
