#include "plugins/testsupport/TestBundle.h"

namespace Pelqa::PluginTest {

namespace fs = std::filesystem;

std::string makeBundle(const BundleLayout& layout, const fs::path& dir, const std::string& child)
{
    const fs::path bundle = dir / layout.name;
    const fs::path binaries = bundle / "Contents/Linux-x86-64";
    fs::create_directories(binaries);
    fs::copy_file(layout.built / "Contents/Linux-x86-64" / layout.library, binaries / layout.library);
    if (!child.empty())
        installChild(layout, bundle.string(), child);
    return bundle.string();
}

void installChild(const BundleLayout& layout, const std::string& bundle, const std::string& child)
{
    const fs::path target = bundledChild(layout, bundle);
    fs::create_directories(target.parent_path());
    fs::copy_file(child, target, fs::copy_options::overwrite_existing);
}

fs::path bundledChild(const BundleLayout& layout, const std::string& bundle)
{
    return fs::path(bundle) / "Contents/Resources" / layout.child;
}

} // namespace Pelqa::PluginTest
