#include "plugins/testsupport/StubEnvironment.h"

#include <fstream>

namespace Pelqa::PluginTest {

StubEnvironment::StubEnvironment(const std::string& mode)
{
    record = dir.path() / "record";
    std::filesystem::create_directories(record);
    set("PELQA_RPC_DIR", dir.path().string());
    set("XDG_DATA_HOME", dir.path().string()); // the plug-in's log files, not the user's
    set("PELQA_STUB_RECORD", record.string());
    set("PELQA_STUB_MODE", mode);
}

void StubEnvironment::set(const std::string& name, const std::string& value)
{
    vars_.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>(name, value));
}

std::string StubEnvironment::writeText(const std::string& name, const std::string& text) const
{
    const std::filesystem::path p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

} // namespace Pelqa::PluginTest
