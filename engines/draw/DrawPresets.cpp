#include "engines/draw/DrawPresets.h"

#include "resources/PelqaResources.h"

namespace Pelqa::Draw {

const std::vector<DrawPreset>& presetList()
{
    static const std::vector<DrawPreset> list = [] {
        Resources::initPresets();
        return Params::buildPresetList(paramTable(), QString::fromLatin1(kBuiltinPresetPath));
    }();
    return list;
}

} // namespace Pelqa::Draw
