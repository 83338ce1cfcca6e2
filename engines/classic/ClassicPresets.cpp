#include "engines/classic/ClassicPresets.h"

#include "resources/PelqaResources.h"

namespace Pelqa::Classic {

const std::vector<ClassicPreset>& presetList()
{
    // A function-local static: C++ runs its initialisation once and makes concurrent first
    // callers (the receiver thread and render threads) wait for it.
    static const std::vector<ClassicPreset> list = [] {
        Resources::initPresets();
        return Params::buildPresetList(paramTable(), QString::fromLatin1(kBuiltinPresetPath));
    }();
    return list;
}

} // namespace Pelqa::Classic
