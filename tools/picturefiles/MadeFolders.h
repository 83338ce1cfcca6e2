#pragma once
// The missing folders of an output's path, made one inside another, each kept so that a tool
// that ends before it wrote into them removes them again (UnfinishedFiles.h); the folders that
// were there are never touched.

#include <string>

namespace Pelqa::PictureFiles {

// Makes folder and every missing folder above it; 0, or the errno of the
// failure.
int makeFolders(const std::string& folder);

} // namespace Pelqa::PictureFiles
