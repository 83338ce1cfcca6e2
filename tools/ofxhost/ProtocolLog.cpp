/*
 * Records protocol violations and plug-in messages under one mutex, optionally echoing each to
 * stderr as it arrives, and hands readers copies. The action named on a violation comes from a
 * thread-local pointer that ActionScope sets and restores. Nested scopes on one thread therefore
 * unwind to the outer action, and other threads are unaffected.
 */
#include "tools/ofxhost/ProtocolLog.h"

#include <cstdio>

namespace Pelqa::OfxTestHost {

namespace {
// Per thread and outside the mutex; it borrows the pointer, so the action string must outlive the
// scope that set it.
thread_local const char* t_action = nullptr;
}

void ProtocolLog::violation(std::string text)
{
    // The thread-local is read before locking, so the action is always the reporting thread's own;
    // a null action is stored as empty.
    Violation v{t_action ? t_action : "", std::move(text)};
    std::lock_guard lock(mutex_);
    // Printing while the lock is held keeps echoed lines in the same order as the stored entries.
    if (echo_)
        std::fprintf(stderr, "ofxhost: violation%s%s: %s\n", v.action.empty() ? "" : " in ", v.action.c_str(),
                     v.text.c_str());
    violations_.push_back(std::move(v));
}

void ProtocolLog::message(PluginMessage message)
{
    std::lock_guard lock(mutex_);
    if (echo_)
        std::fprintf(stderr, "ofxhost: plug-in %s [%s]: %s\n", message.type.c_str(), message.id.c_str(),
                     message.text.c_str());
    messages_.push_back(std::move(message));
}

std::vector<Violation> ProtocolLog::violations() const
{
    std::lock_guard lock(mutex_);
    return violations_;
}

std::vector<PluginMessage> ProtocolLog::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

size_t ProtocolLog::violationCount() const
{
    std::lock_guard lock(mutex_);
    return violations_.size();
}

// A violation in action render with text x gives "[render] x" plus a newline; one without an
// action gives just the text and newline.
std::string ProtocolLog::violationReport() const
{
    std::lock_guard lock(mutex_);
    std::string out;
    for (const Violation& v : violations_) {
        if (!v.action.empty())
            out += "[" + v.action + "] ";
        out += v.text;
        out += '\n';
    }
    return out;
}

void ProtocolLog::clear()
{
    std::lock_guard lock(mutex_);
    violations_.clear();
    messages_.clear();
}

void ProtocolLog::setEcho(bool echo)
{
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

const char* ProtocolLog::currentAction()
{
    return t_action;
}

// Saves the outer action so the destructor restores it, which lets scopes nest.
ProtocolLog::ActionScope::ActionScope(const char* action) : previous_(t_action)
{
    t_action = action;
}

ProtocolLog::ActionScope::~ActionScope()
{
    t_action = previous_;
}

} // namespace Pelqa::OfxTestHost
