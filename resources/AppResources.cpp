#include "resources/AppResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE and Q_CLEANUP_RESOURCE declare the generated functions in the enclosing
// namespace, so they are expanded at global scope.
static void registerKit()
{
    Q_INIT_RESOURCE(pelqakit);
}
static void unregisterKit()
{
    Q_CLEANUP_RESOURCE(pelqakit);
}
static void registerLibraryTranslations()
{
    Q_INIT_RESOURCE(pelqalib_translations);
}
static void unregisterLibraryTranslations()
{
    Q_CLEANUP_RESOURCE(pelqalib_translations);
}
static void registerProgram()
{
    Q_INIT_RESOURCE(appicon);
    Q_INIT_RESOURCE(product_translations);
}

namespace Pelqa::Resources {

void initKit()
{
    registerKit();
}

void cleanupKit()
{
    unregisterKit();
}

void initLibraryTranslations()
{
    registerLibraryTranslations();
}

void cleanupLibraryTranslations()
{
    unregisterLibraryTranslations();
}

void initProgram()
{
    static std::once_flag once;
    std::call_once(once, registerProgram);
}

} // namespace Pelqa::Resources
