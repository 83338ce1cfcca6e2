#pragma once
// The About box's artwork: ":/images/Resources/product_splash.png", 545 x 185, a drawing made
// by the Artistic engine from testdata/chelsea.png (CC0), cropped by tools/stylegallery's
// pelqa_make_splash.

namespace Pelqa::Resources {

// Registers the artwork. Cheap after the first call; GUI thread.
void initAboutArtwork();

} // namespace Pelqa::Resources
