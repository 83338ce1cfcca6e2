#pragma once
// What the catalogue tests need from one edition: its parameter description text, built with
// whatever translators are installed. Each edition's test program links one definition.

#include <string>

namespace Pelqa::CatalogueTests {

// The edition's name, for messages.
const char* editionName();
// The parameter description the child sends the plug-in.
std::string editionDescription();

} // namespace Pelqa::CatalogueTests
