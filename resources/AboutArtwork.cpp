#include "resources/AboutArtwork.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares the generated registration function in the enclosing namespace, so
// it must be expanded at global scope.
static void registerAboutArtwork()
{
    Q_INIT_RESOURCE(about);
}

namespace Pelqa::Resources {

void initAboutArtwork()
{
    static std::once_flag once;
    std::call_once(once, registerAboutArtwork);
}

} // namespace Pelqa::Resources
