#pragma once
// Reading the current parameter values from the host and writing the values text that render
// and change requests carry.

#include "plugins/openfx/ParamDef.h"
#include "plugins/openfx/api/Ofx.h"

#include <string>

namespace Pelqa::OFX {

// A parameter's value, now (time < 0) or at a time. Tag None when the host refuses the read.
// Throws std::runtime_error "Unexpected ParamKind" for a kind beyond the table.
ParamValue getParamValue(ParamKind kind, OfxParamHandle param, double time = -1.0);

// The values text of every value parameter in ascending id order.
std::string collectParamValues(OfxImageEffectHandle effect, double time);

} // namespace Pelqa::OFX
