#pragma once
// The three command-line programs that load the master library (ofx-render with the OpenFX
// bundle, ae-render with the After Effects bundle, child-render with the Esquisse child program),
// for tests that run each of them on a picture. A test target gets their paths from
// pelqa_use_tool_commands (plugins/testsupport/CMakeLists.txt).

#include <filesystem>
#include <string>
#include <vector>

namespace Pelqa::PluginTest {

enum class Tool { OfxRender, AeRender, ChildRender };

inline const char* toolName(Tool tool)
{
    switch (tool) {
    case Tool::OfxRender: return "ofx-render";
    case Tool::AeRender: return "ae-render";
    case Tool::ChildRender: return "child-render";
    }
    return "";
}

// The tool drawing in into out: program and arguments.
inline std::vector<std::string> toolCommand(Tool tool, const std::string& in, const std::string& out)
{
    // <bundle>/Contents/<arch>/<module> gives <bundle>.
    const auto bundleOf = [](const char* module) {
        return std::filesystem::path(module).parent_path().parent_path().parent_path().string();
    };
    switch (tool) {
    case Tool::OfxRender:
        return {PELQA_OFX_RENDER, "--bundle", bundleOf(PELQA_OFX_MODULE), "--input", in, "--output", out};
    case Tool::AeRender:
        return {PELQA_AE_RENDER, "--bundle", bundleOf(PELQA_AE_MODULE), "--input", in, "--output", out};
    case Tool::ChildRender:
        return {PELQA_CHILD_RENDER, "--child", PELQA_ESQUISSE_CHILD, "--in", in, "--out", out};
    }
    return {};
}

// The same as one line for a shell (the paths hold no blanks or quotes).
inline std::string toolCommandLine(Tool tool, const std::string& in, const std::string& out)
{
    std::string line;
    for (const std::string& part : toolCommand(tool, in, out))
        line += (line.empty() ? "" : " ") + part;
    return line;
}

} // namespace Pelqa::PluginTest
