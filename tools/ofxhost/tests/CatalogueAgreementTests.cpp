// The plug-in's declarations and the host's catalogue are written apart; every property name
// the declarations offer must be one the host knows, letter for letter.

#include "plugins/openfx/api/Ofx.h"
#include "tools/ofxhost/PropertyCatalogue.h"

#include <gtest/gtest.h>

using namespace Pelqa::OfxTestHost;

TEST(PropertyCatalogue, KnowsEveryPropertyTheDeclarationsName)
{
    const char* const declared[] = {
        kOfxImageEffectHostPropIsBackground, kOfxImageEffectPropSupportsOverlays,
        kOfxImageEffectPropSupportsMultiResolution, kOfxImageEffectPropSupportsTiles,
        kOfxImageEffectPropTemporalClipAccess, kOfxImageEffectPropSupportedComponents,
        kOfxImageEffectPropSupportedContexts, kOfxImageEffectPropSupportedPixelDepths,
        kOfxImageEffectPropSupportsMultipleClipDepths, kOfxImageEffectPropSupportsMultipleClipPARs,
        kOfxImageEffectPropSetableFrameRate, kOfxImageEffectPropSetableFielding,
        kOfxImageEffectPluginPropGrouping, kOfxImageEffectPluginPropSingleInstance,
        kOfxImageEffectPluginPropHostFrameThreading, kOfxImageEffectPluginPropFieldRenderTwiceAlways,
        kOfxImageEffectPropContext, kOfxImageEffectPropPixelDepth, kOfxImageEffectPropComponents,
        kOfxImageEffectPropPreMultiplication, kOfxImageEffectPropProjectSize,
        kOfxImageEffectPropProjectOffset, kOfxImageEffectPropProjectExtent,
        kOfxImageEffectPropProjectPixelAspectRatio, kOfxImageEffectInstancePropEffectDuration,
        kOfxImageEffectInstancePropSequentialRender, kOfxImageEffectPropFrameRate,
        kOfxImageEffectPropFrameRange, kOfxImageEffectPropFrameStep, kOfxImageEffectPropUnmappedFrameRange,
        kOfxImageEffectPropUnmappedFrameRate, kOfxImageEffectPropRenderScale,
        kOfxImageEffectPropRenderWindow, kOfxImageEffectPropFieldToRender,
        kOfxImageEffectPropRegionOfDefinition, kOfxImageEffectPropSequentialRenderStatus,
        kOfxImageEffectPropInteractiveRenderStatus, kOfxImageClipPropConnected, kOfxImageClipPropOptional,
        kOfxImageClipPropIsMask, kOfxImageClipPropFieldExtraction, kOfxImageClipPropFieldOrder,
        kOfxImageClipPropUnmappedPixelDepth, kOfxImageClipPropUnmappedComponents,
        kOfxImageClipPropContinuousSamples, kOfxImagePropData, kOfxImagePropBounds,
        kOfxImagePropRegionOfDefinition, kOfxImagePropRowBytes, kOfxImagePropPixelAspectRatio,
        kOfxImagePropField, kOfxImagePropUniqueIdentifier, kOfxParamPropType, kOfxParamPropScriptName,
        kOfxParamPropDefault, kOfxParamPropMin, kOfxParamPropMax, kOfxParamPropDisplayMin,
        kOfxParamPropDisplayMax, kOfxParamPropIncrement, kOfxParamPropDigits, kOfxParamPropDoubleType,
        kOfxParamPropChoiceOption, kOfxParamPropParent, kOfxParamPropGroupOpen, kOfxParamPropPageChild,
        kOfxParamPropEnabled, kOfxParamPropSecret, kOfxParamPropHint, kOfxParamPropPluginMayWrite,
        kOfxParamPropAnimates, kOfxParamPropIsAnimating, kOfxParamPropIsAutoKeying, kOfxParamPropPersistant,
        kOfxParamPropEvaluateOnChange, kOfxParamPropCanUndo, kOfxParamPropCacheInvalidation,
        kOfxParamPropDataPtr, kOfxParamPropDimensionLabel, kOfxParamHostPropSupportsCustomInteract,
        kOfxParamHostPropSupportsStringAnimation, kOfxParamHostPropSupportsChoiceAnimation,
        kOfxParamHostPropSupportsBooleanAnimation, kOfxParamHostPropSupportsCustomAnimation,
        kOfxParamHostPropMaxParameters, kOfxParamHostPropMaxPages, kOfxParamHostPropPageRowColumnCount,
        kOfxPropAPIVersion, kOfxPropTime, kOfxPropIsInteractive, kOfxPluginPropFilePath,
        kOfxPropInstanceData, kOfxPropType, kOfxPropName, kOfxPropVersion, kOfxPropVersionLabel,
        kOfxPropPluginDescription, kOfxPropLabel, kOfxPropIcon, kOfxPropShortLabel, kOfxPropLongLabel,
        kOfxPropChangeReason, kOfxPropEffectInstance, kOfxPropHostOSHandle,
        kOfxImageEffectPluginRenderThreadSafety
    };
    for (const char* name : declared)
        EXPECT_NE(findPropSpec(name), nullptr) << name;
}
