#include "plugins/aftereffects/tests/AeFixture.h"

#include "plugins/testsupport/BrokenBundle.h"
#include "plugins/testsupport/TestBundle.h"

namespace Pelqa::AE::Test {

namespace {

const Pelqa::PluginTest::BundleLayout& layout()
{
    static const Pelqa::PluginTest::BundleLayout l{PELQA_AE_BUNDLE, "GrafelVideoEsquisse.plugin",
                                                   "GrafelVideoEsquisse.so", "GrafelVideoEsquisseMain"};
    return l;
}

} // namespace

StubEnvironment::StubEnvironment(const std::string& mode, bool withChild, const std::string& under)
    : Pelqa::PluginTest::StubEnvironment(mode)
    , bundle(Pelqa::PluginTest::makeBundle(layout(), dir.path() / under, withChild ? PELQA_AE_STUB_CHILD : ""))
{
}

void StubEnvironment::removeChild() const
{
    fs::remove(Pelqa::PluginTest::bundledChild(layout(), bundle));
}

void StubEnvironment::replaceChild(const std::vector<unsigned char>& program) const
{
    removeChild();
    Pelqa::PluginTest::writeExecutable(Pelqa::PluginTest::bundledChild(layout(), bundle), program);
}

} // namespace Pelqa::AE::Test
