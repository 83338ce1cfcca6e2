#pragma once
// What the --help of ofx-render, ae-render and child-render says alike: how parameters are named
// and valued, and the exit statuses.

#include <string>

namespace Pelqa::ToolCommandLine {

// What ID, VALUE (--set ID=VALUE) and NAME (--preset NAME) may be. ids says what an id is in
// this tool ("the number --list shows first"); values adds the value forms only this tool takes
// (may be empty).
std::string parameterHelp(const std::string& ids, const std::string& values);

// The table of exit statuses, the same in the three tools.
std::string exitStatusHelp();

} // namespace Pelqa::ToolCommandLine
