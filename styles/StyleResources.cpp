#include "styles/StyleResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares the generated registration function in the enclosing namespace, so
// it must be expanded at global scope.
static void registerStyleResources()
{
    Q_INIT_RESOURCE(styles);
}

namespace Pelqa::Style {

void initStyleResources()
{
    static std::once_flag once;
    std::call_once(once, registerStyleResources);
}

} // namespace Pelqa::Style
