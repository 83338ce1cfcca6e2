#include "plugins/aftereffects/StateMap.h"

#include "channel/RpcLog.h"
#include "plugins/aftereffects/AeIdentity.h"

#include <pthread.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace Pelqa::AE {

namespace {

struct StateMap {
    std::mutex mutex;
    std::map<pthread_t, int> commands;
};

StateMap& stateMap()
{
    static StateMap s;
    return s;
}

std::string idText(pthread_t id)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%p", reinterpret_cast<void*>(id));
    return text;
}

void dump()
{
    VRPC::rpcTrace("%s", stateMapText().c_str());
}

} // namespace

std::string threadText()
{
    return idText(pthread_self());
}

void enterCommand(int cmd)
{
    StateMap& s = stateMap();
    {
        std::lock_guard lock(s.mutex);
        const auto [it, added] = s.commands.try_emplace(pthread_self(), cmd);
        if (!added) {
            VRPC::rpcLog("%s statemap: already has cmd %d for thread %s, cmd = %d\n", kAppName, it->second,
                         threadText().c_str(), cmd);
            it->second = cmd;
        }
    }
    dump();
}

void leaveCommand(int cmd)
{
    StateMap& s = stateMap();
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.commands.find(pthread_self());
        if (it != s.commands.end()) {
            if (it->second != cmd)
                VRPC::rpcLog("%s statemap: thread %s start %d but end %d\n", kAppName, threadText().c_str(),
                             it->second, cmd);
            s.commands.erase(it);
        }
    }
    dump();
}

std::string stateMapText()
{
    StateMap& s = stateMap();
    std::lock_guard lock(s.mutex);
    if (s.commands.empty())
        return "statemap: idle\n";
    std::string text = "statemap:\n";
    const pthread_t self = pthread_self();
    for (const auto& [thread, cmd] : s.commands)
        text += idText(thread) + ": " + std::to_string(cmd) + (pthread_equal(thread, self) ? " *" : "") + "\n";
    return text;
}

} // namespace Pelqa::AE
