#pragma once
// What the test host saw a plug-in do wrong, and what the plug-in said through the message suite.
// Any thread may report; readers get copies.

#include <mutex>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

struct Violation {
    std::string action; // the action the host was running on the reporting thread, or empty
    std::string text;
};

struct PluginMessage {
    std::string type; // "OfxMessageError", ...
    std::string id;
    std::string text;
};

class ProtocolLog {
public:
    void violation(std::string text);
    void message(PluginMessage message);

    std::vector<Violation> violations() const;
    std::vector<PluginMessage> messages() const;
    size_t violationCount() const;
    // One line per violation, for test failure output and the command line.
    std::string violationReport() const;
    void clear();

    // Echo every violation and message to stderr as it arrives.
    void setEcho(bool echo);

    // The action running on this thread, named in the violations it reports.
    static const char* currentAction();

    class ActionScope {
    public:
        explicit ActionScope(const char* action);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        const char* previous_;
    };

private:
    mutable std::mutex mutex_;
    std::vector<Violation> violations_;
    std::vector<PluginMessage> messages_;
    bool echo_ = false;
};

} // namespace Pelqa::OfxTestHost
