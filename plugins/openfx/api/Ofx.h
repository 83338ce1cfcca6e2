#pragma once
// Everything of the OpenFX API that our plug-in and our test host use.

#include "plugins/openfx/api/OfxTypes.h"
#include "plugins/openfx/api/OfxActions.h"
#include "plugins/openfx/api/OfxPropertySuite.h"
#include "plugins/openfx/api/OfxImageEffectSuite.h"
#include "plugins/openfx/api/OfxParameterSuite.h"
#include "plugins/openfx/api/OfxMessageSuite.h"
#include "plugins/openfx/api/OfxMemorySuite.h"
#include "plugins/openfx/api/OfxMultiThreadSuite.h"
#include "plugins/openfx/api/OfxInteractSuite.h"
