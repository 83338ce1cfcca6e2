#pragma once
// What the --help of ofx-render, ae-render and child-render says alike: how parameters are named
// and valued, and the exit statuses.

#include "tools/commandline/ExitStatus.h"

#include <initializer_list>
#include <string>

namespace Pelqa::ToolCommandLine {

// What ID, VALUE (--set ID=VALUE) and NAME (--preset NAME) may be. ids says what an id is in
// this tool ("the number --list shows first"); values adds the value forms only this tool takes
// (may be empty).
std::string parameterHelp(const std::string& ids, const std::string& values);

// The table of exit statuses: 0, 1 and 2 as every tool gives them, and those of alsoGiven that
// this tool gives as well (kViolations with --strict, kTimedOut with --timeout).
std::string exitStatusHelp(std::initializer_list<ExitStatus> alsoGiven = {});

} // namespace Pelqa::ToolCommandLine
