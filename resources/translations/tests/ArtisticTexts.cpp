#include "resources/translations/tests/EditionTexts.h"

#include "engines/artistic/ArtisticEdition.h"

namespace Pelqa::CatalogueTests {

const char* editionName()
{
    return "Artistic";
}

std::string editionDescription()
{
    return Artistic::Core::description();
}

} // namespace Pelqa::CatalogueTests
