#include "plugins/testsupport/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace Pelqa::PluginTest {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "pelqa-plugin-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace Pelqa::PluginTest
