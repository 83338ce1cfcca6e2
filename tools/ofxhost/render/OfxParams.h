#pragma once
// An OpenFX instance's parameters as ofx-render's command line names and values them (its id is
// the parameter's name, "P_7" also answering to 7; English names with translated labels), and a
// checked value made as a user edit.

#include "tools/commandline/ToolParam.h"
#include "tools/commandline/ValueCheck.h"
#include "tools/ofxhost/Plugin.h"

#include <vector>

namespace Pelqa::OfxTestHost {

std::vector<ToolCommandLine::ToolParam> toolParams(Instance& instance);

// The value as one user edit (a change block around it). Throws std::invalid_argument when a
// value the tool leaves to the host's own parser (a colour, a text) does not fit.
OfxStatus editParam(Instance& instance, const ToolCommandLine::ToolParam& param,
                    const ToolCommandLine::Value& value);

} // namespace Pelqa::OfxTestHost
