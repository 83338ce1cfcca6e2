#pragma once
// The process-wide table from host parameter index to child parameter id, with the parameter
// count and our own copy of each popup's items and button's caption. Parameter set-up replaces
// it while other threads may render, so readers take a snapshot that stays whole for as long as
// they hold it.

#include "plugins/aftereffects/AEPlugin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pelqa::AE {

struct ParamIdTable {
    std::vector<int32_t> ids; // index 0 is the input layer (id 0)
    int32_t count = 0;        // host parameters including the layer; 0 before set-up
    // Per index, a popup's items or a button's caption as declared (empty for other records).
    // The records a host hands to later commands need not point at these texts any more: the
    // host copies them when the parameter is added and may reuse that slot.
    std::vector<std::string> texts;
};
using ParamIdTablePtr = std::shared_ptr<const ParamIdTable>;

ParamIdTablePtr paramIdTable();
void publishParamIdTable(ParamIdTable table);

// The table, asked for again when it is empty (a render before any parameter set-up in this
// process); still empty when the child gave no readable description.
ParamIdTablePtr rebuildParamIdTable(AEPlugin& plugin);

// The current values of the host's records as text, walking at most the records the host
// handed to this command.
std::string collectParamValues(const AEPlugin& plugin, const ParamIdTable& table);

} // namespace Pelqa::AE
