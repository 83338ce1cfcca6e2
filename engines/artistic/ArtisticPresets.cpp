#include "engines/artistic/ArtisticPresets.h"

#include "resources/PelqaResources.h"

namespace Pelqa::Artistic {

const std::vector<ArtisticPreset>& presetList()
{
    static const std::vector<ArtisticPreset> list = [] {
        Resources::initPresets();
        return Params::buildPresetList(paramTable(), QString::fromLatin1(kBuiltinPresetPath));
    }();
    return list;
}

} // namespace Pelqa::Artistic
