#include "plugins/openfx/tests/PluginFixture.h"

#include "plugins/testsupport/TestBundle.h"

namespace Pelqa::OFX::Test {

namespace {

const Pelqa::PluginTest::BundleLayout& layout()
{
    static const Pelqa::PluginTest::BundleLayout l{PELQA_OFX_BUNDLE, "GrafelVideoArtistic.ofx.bundle",
                                                   "GrafelVideoArtistic.ofx", "GrafelVideoArtisticMain"};
    return l;
}

} // namespace

std::string makeBundle(const fs::path& dir, const std::string& child)
{
    return Pelqa::PluginTest::makeBundle(layout(), dir, child);
}

void installChild(const std::string& bundle, const std::string& child)
{
    Pelqa::PluginTest::installChild(layout(), bundle, child);
}

std::string stubChildPath()
{
    return PELQA_STUB_CHILD;
}

std::string builtBundlePath()
{
    return PELQA_OFX_BUNDLE;
}

} // namespace Pelqa::OFX::Test
