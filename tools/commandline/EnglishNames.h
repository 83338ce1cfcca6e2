#pragma once
// The English labels and option names of parameters that an interface shows in another
// language. A child program translates its labels, group names and the preset chooser's own
// items ("Custom", "Default") into the language of the user's settings, which a run under another
// locale may have stored; a command line written in English (a script, a README) must still name
// the same parameters. The English names come from the product's translation catalogues,
// compiled into the tools.

#include "tools/commandline/ToolParam.h"

#include <cstddef>
#include <vector>

namespace Pelqa::ToolCommandLine {

// Sets englishLabel and englishOptions wherever a label or an option is a translation: in the
// language whose catalogue explains most of the labels and options, and where a translation
// stands for several English texts, in the catalogue's part (an edition's) that explains most of
// them. labelBytes: the most bytes of a label the interface keeps (0: all), so that a label the
// host cut short still finds its translation.
void addEnglishNames(std::vector<ToolParam>& params, std::size_t labelBytes = 0);

} // namespace Pelqa::ToolCommandLine
