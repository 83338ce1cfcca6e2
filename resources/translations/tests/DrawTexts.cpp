#include "resources/translations/tests/EditionTexts.h"

#include "engines/draw/DrawEdition.h"

namespace Pelqa::CatalogueTests {

const char* editionName()
{
    return "Esquisse";
}

std::string editionDescription()
{
    return Draw::Core::description();
}

} // namespace Pelqa::CatalogueTests
