// pelqa-bundle-manifest CONTENTS PATH...
// Writes the list of the files packaging put into a bundle (plugins/master/BundleManifest.h):
// each PATH under the bundle's CONTENTS folder with its size and CRC-32, into
// CONTENTS/Resources beside the child program. Run by `cmake --install` once the bundle is
// complete (InstallChildRuntime.cmake).

#include "plugins/master/BundleManifest.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pelqa-bundle-manifest CONTENTS PATH...\n");
        return 2;
    }
    try {
        const std::filesystem::path contents = argv[1];
        const std::vector<std::string> paths(argv + 2, argv + argc);
        const std::string text = Pelqa::VRPC::manifestText(contents, paths);
        const std::filesystem::path file = contents / "Resources" / Pelqa::VRPC::kManifestName;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "pelqa-bundle-manifest: cannot write %s\n", file.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelqa-bundle-manifest: %s\n", e.what());
        return 1;
    }
    return 0;
}
