#include "resources/translations/tests/EditionTexts.h"

#include "engines/draw/DrawHandlers.h"

namespace Pelqa::CatalogueTests {

const char* editionName()
{
    return "Esquisse";
}

std::string editionDescription()
{
    return Draw::paramsDescription();
}

} // namespace Pelqa::CatalogueTests
