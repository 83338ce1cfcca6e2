#pragma once
// Parameter listing and preset lookup for ofx-render.

#include "tools/ofxhost/Plugin.h"

#include <ostream>
#include <string>

namespace Pelqa::OfxTestHost {

// One line per parameter: name, type, label, group, enabled state, value, range or options.
void printParams(Instance& instance, std::ostream& out);

// The choice parameter and option index that select the preset of that name: the choice whose
// label or name mentions "preset" wins when several hold the name. False with a reason.
bool findPreset(Instance& instance, const std::string& presetName, std::string& param, int& index,
                std::string& error);

} // namespace Pelqa::OfxTestHost
