#pragma once
// The compiled-in resource sets of the application object.
//
// Each lives in a static library whose registration the linker would drop when nothing refers
// to it, so the application object registers them itself.

namespace Pelqa::Resources {

// ":/about/", ":/fonts/", ":/images/": the kit's artwork. Paired with cleanupKit.
void initKit();
void cleanupKit();

// ":/translate/Translations/pelqalib_<code>.qm". Paired with cleanupLibraryTranslations.
void initLibraryTranslations();
void cleanupLibraryTranslations();

// The program's own set, kept until exit: ":/appicon/Resources/" (application icons) and
// ":/translate/Translations/grafel_for_ae_<code>.qm". Cheap after the first call.
void initProgram();

} // namespace Pelqa::Resources
