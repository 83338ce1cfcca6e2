#include "resources/translations/tests/EditionTexts.h"

#include "engines/classic/ClassicEdition.h"

namespace Pelqa::CatalogueTests {

const char* editionName()
{
    return "Classic";
}

std::string editionDescription()
{
    return Classic::Core::description();
}

} // namespace Pelqa::CatalogueTests
