#pragma once
// The styles' compiled-in resources (":/Styles/..."): palettes, skins and standard icons.

namespace Pelqa::Style {

// Registers the styles' resource collection. The data lives in a static library, whose
// registration the linker would drop when nothing refers to it; cheap after the first call.
void initStyleResources();

} // namespace Pelqa::Style
