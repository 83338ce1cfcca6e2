#pragma once
// The test host: its own property set, the OfxHost record given to plug-ins, the suites, and the
// protocol log. One host exists at a time in a process (suites reach it without a handle).

#include "tools/ofxhost/PropertySet.h"
#include "tools/ofxhost/ProtocolLog.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

struct HostOptions {
    std::string name = "com.pelqa.ofxtesthost";
    std::string label = "Pelqa OpenFX test host";
    // Suites that fetchSuite answers with null, to see how a plug-in copes with a poor host.
    std::set<std::string> withheldSuites;
    // Print violations and plug-in messages to stderr as they arrive.
    bool echo = false;
    // Hash the source image around each render and report a plug-in that wrote into it.
    bool checkSourceUntouched = true;
    // After each user change, send plug-in-edited instance changes for the values the plug-in
    // set in answer (a begin/end block around one instance-changed action per parameter), as
    // interactive hosts do. Off by default: not every host does it.
    bool notifyPluginEdits = false;
    // dlclose bundles when they are destroyed. Hosts usually keep plug-ins loaded until exit,
    // so the plug-in's exit-time clean-up runs at process exit.
    bool closeLibraries = false;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The live host; throws std::logic_error when there is none.
    static Host& current();
    static Host* currentOrNull();

    const HostOptions& options() const { return options_; }
    ProtocolLog& log() { return log_; }
    PropertySet& props() { return props_; }
    OfxHost* ofxHost() { return &ofxHost_; }

    // What fetchSuite answers; also records the request.
    const void* fetchSuite(const char* name, int version);
    std::vector<std::string> fetchedSuites() const; // "OfxPropertySuite/1", in order of first request

    // Memory handed out by the memory and image-memory suites and not yet freed.
    void trackAllocation(void* block, size_t bytes);
    bool releaseAllocation(void* block);
    size_t liveAllocations() const;

    // Serialises renders of plug-ins that declare themselves unsafe.
    std::mutex unsafeRenderMutex;

private:
    HostOptions options_;
    ProtocolLog log_;
    PropertySet props_;
    OfxHost ofxHost_;
    mutable std::mutex mutex_;
    std::vector<std::string> fetched_;
    std::set<void*> allocations_;
};

} // namespace Pelqa::OfxTestHost
