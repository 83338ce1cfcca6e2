#include "resources/translations/tests/EditionTexts.h"

#include "engines/artistic/ArtisticHandlers.h"

namespace Pelqa::CatalogueTests {

const char* editionName()
{
    return "Artistic";
}

std::string editionDescription()
{
    return Artistic::paramsDescription();
}

} // namespace Pelqa::CatalogueTests
