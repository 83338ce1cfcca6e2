#include "resources/PelqaResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares the generated registration function in the enclosing namespace, so
// it must be expanded at global scope.
static void registerPresetResources()
{
    Q_INIT_RESOURCE(presets);
}

namespace Pelqa::Resources {

void initPresets()
{
    static std::once_flag once;
    std::call_once(once, registerPresetResources);
}

} // namespace Pelqa::Resources
