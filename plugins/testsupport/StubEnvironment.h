#pragma once
// Sets up a directory for a stand-in child test: channel files go there ($PELQA_RPC_DIR), and so
// do the plug-in's log files ($XDG_DATA_HOME) and the stub's records ($PELQA_STUB_RECORD, the
// "record" folder). Every variable it sets is restored when it goes.

#include "channel/tests/ScopedEnv.h"
#include "plugins/testsupport/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Pelqa::PluginTest {

struct StubEnvironment {
    // mode: the stub's $PELQA_STUB_MODE.
    explicit StubEnvironment(const std::string& mode = "ok");
    // Sets one more variable for the environment's lifetime.
    void set(const std::string& name, const std::string& value);
    // A file in the directory holding text, for the stub's $PELQA_STUB_* answers; its path.
    std::string writeText(const std::string& name, const std::string& text) const;

    TempDir dir;
    std::filesystem::path record;

private:
    std::vector<std::unique_ptr<Pelqa::Testing::ScopedEnv>> vars_;
};

} // namespace Pelqa::PluginTest
