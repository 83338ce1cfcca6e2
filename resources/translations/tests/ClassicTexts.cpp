#include "resources/translations/tests/EditionTexts.h"

#include "engines/classic/ClassicHandlers.h"

namespace Pelqa::CatalogueTests {

const char* editionName()
{
    return "Classic";
}

std::string editionDescription()
{
    return Classic::paramsDescription();
}

} // namespace Pelqa::CatalogueTests
