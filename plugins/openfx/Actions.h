#pragma once
// The plug-in's actions, each called from entryPoint. They may throw; entryPoint turns the
// exception into a status.

#include "plugins/openfx/api/Ofx.h"

namespace Pelqa::OFX {

OfxStatus describe(OfxImageEffectHandle effect);
OfxStatus describeInContext(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs);
OfxStatus create_instance(OfxImageEffectHandle effect);
OfxStatus destroy_instance(OfxImageEffectHandle effect);

OfxStatus beginInstanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs);
OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs);
OfxStatus endInstanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs);

// Forwards the current values with the changed id (-1: several or none) and applies the
// child's answer inside one edit block.
OfxStatus parse_changes(int32_t id, OfxImageEffectHandle effect);

OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs);

} // namespace Pelqa::OFX
