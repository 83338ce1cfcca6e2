#pragma once
// The suite tables the test host hands to plug-ins. Every function checks its handles and
// arguments, reports misuse to the host's protocol log, and never throws into the plug-in.

#include "plugins/openfx/api/Ofx.h"

namespace Pelqa::OfxTestHost {

const OfxPropertySuiteV1* propertySuite();
const OfxImageEffectSuiteV1* imageEffectSuite();
const OfxParameterSuiteV1* parameterSuite();
const OfxMessageSuiteV1* messageSuite();
const OfxMemorySuiteV1* memorySuite();
const OfxMultiThreadSuiteV1* multiThreadSuite();
const OfxInteractSuiteV1* interactSuite();

} // namespace Pelqa::OfxTestHost
