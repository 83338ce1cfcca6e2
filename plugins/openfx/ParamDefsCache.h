#pragma once
// The child's parameter description, asked for once per host process and kept until exit.

#include "plugins/openfx/ParamDef.h"

#include <memory>

namespace Pelqa::OFX {

using ParamDefsPtr = std::shared_ptr<const ParamDefs>;

// The table as it stands; empty before a description was received.
ParamDefsPtr paramsDef();

// Asks the child for its description unless the table is already filled (two threads never
// ask twice). A wrong or empty answer leaves the table empty and is asked again next time.
ParamDefsPtr fetchParamsDef();

} // namespace Pelqa::OFX
