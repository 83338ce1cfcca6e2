#pragma once
// The --list lines of ofx-render, ae-render and child-render: one line per parameter, in the
// form --set takes back.
//
//   ID  TYPE  "Label"  in GROUP  disabled  hidden  = VALUE  [MIN .. MAX]  {1: OPTION | 2: ...}

#include "tools/commandline/ToolParam.h"

#include <ostream>
#include <vector>

namespace Pelqa::ToolCommandLine {

void listParams(const std::vector<ToolParam>& params, std::ostream& out);

} // namespace Pelqa::ToolCommandLine
